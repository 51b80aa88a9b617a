#include "host_units.h"

bool HostUnits(const HostText& text, WCHAR (&units)[PATH_BUFFER])
{
    size_t n = HostTextUnits(text);
    if (text.Wide()) {
        if (n > PATH_BUFFER - 1)
            n = PATH_BUFFER - 1;
        for (size_t i = 0; i < n; ++i)
            units[i] = text.Units()[i];
        units[n] = 0;
        return true;
    }
    int got = n == 0 ? 0
                     : MultiByteToWideChar(CP_ACP, 0, text.Narrow(), static_cast<int>(n), units,
                                           static_cast<int>(PATH_BUFFER) - 1);
    if (n > 0 && got == 0)
        return false;
    units[got] = 0;
    return true;
}
