#include "added_name.h"

#include "../text/text.h"
#include "host_units.h"


bool AddedName(const HostText& text, WCHAR (&name)[PATH_BUFFER])
{
    WCHAR units[PATH_BUFFER];
    name[0] = 0;
    if (!HostUnits(text, units))
        return false;
    size_t start = 0;
    size_t end = TextLength(units);
    while (start < end && IsBlank(units[start]))
        ++start;
    while (end > start && IsBlank(units[end - 1]))
        --end;
    if (end - start >= 2 && units[start] == '"' && units[end - 1] == '"') {
        ++start;
        --end;
    }
    if (start == end)
        return false;
    units[end] = 0;
    const WCHAR* given = units + start;
    if (IsUrl(given, end - start)) {
        for (size_t i = 0; i <= end - start; ++i)
            name[i] = given[i];
        return true;
    }
    DWORD n = GetFullPathNameW(given, PATH_BUFFER, name, nullptr);
    if (n == 0 || n >= PATH_BUFFER) {
        name[0] = 0;
        return false;
    }
    return true;
}
