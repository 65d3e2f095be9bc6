#pragma once

#include "platform/win32/windows_headers.h"

// Where a window over another goes: across `owner` (the work area when the owner is hidden,
// minimized or null), centred left to right, centred top to bottom or in the upper part,
// always inside the work area.
enum class VerticalPlace { Centred, UpperPart };
void PlaceOver(HWND window, HWND owner, VerticalPlace place);
