#pragma once

#include "platform/win32/windows_headers.h"

// The dots per inch of the monitor a window is on (GetDpiForWindow, Windows 10 1607 on), else
// of the system (XP to 8.1, and Wine): 96 at 100 %, 144 at 150 %, 192 at 200 %.
int WindowDpi(HWND window);
