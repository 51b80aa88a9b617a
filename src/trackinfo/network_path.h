// Whether a path names a file on a network share, told without asking the share: a question about
// such a file could wait for the network's own time-out.
#pragma once

#include <windows.h>

bool OnNetwork(const char* name);
bool OnNetwork(const WCHAR* name);
