// The host's text in UTF-16, whatever width the host speaks.
#pragma once

#include <windows.h>

#include "../trackinfo/location/path_buffer.h"
#include "host_text.h"

// The host's text in UTF-16 with its zero, no further than the host's buffer holds; an 8-bit host's
// text is in the ANSI code page. False when it cannot be converted.
bool HostUnits(const HostText& text, WCHAR (&units)[PATH_BUFFER]);
