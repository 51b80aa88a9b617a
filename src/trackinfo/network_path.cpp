#include "network_path.h"

#include <cstring>
#include <initializer_list>

// «\\server\share\...», or a drive letter whose device is a network redirector's: the DOS device
// names say so without asking the volume, where GetDriveType asks the mount manager (two thirds of a
// millisecond under Wine, on every call).
bool OnNetwork(const char* name)
{
    if ((name[0] == '\\' || name[0] == '/') && (name[1] == '\\' || name[1] == '/'))
        return true;
    if (name[0] == '\0' || name[1] != ':')
        return false;
    const char drive[] = {name[0], ':', '\0'};
    char device[MAX_PATH];
    if (QueryDosDeviceA(drive, device, MAX_PATH) == 0)
        return false;
    // Mapped shares are under \Device\Mup or a redirector (LanmanRedirector, WebDavRedirector, RdpDr
    // for a remote desktop's drives, the virtual machines' Rdr ones); «subst» onto a share is \??\UNC\.
    for (const char* network : {"\\Mup", "\\??\\UNC\\", "Redirector", "Rdr", "RdpDr"})
        if (std::strstr(device, network) != nullptr)
            return true;
    return false;
}

bool OnNetwork(const WCHAR* name)
{
    // Only the first two characters name a share or a drive; the rest never matters.
    char start[3] = {'\0', '\0', '\0'};
    for (int i = 0; i < 2 && name[i] != 0; ++i)
        start[i] = name[i] < 0x80 ? static_cast<char>(name[i]) : '?';
    return OnNetwork(start);
}
