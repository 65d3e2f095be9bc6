#pragma once

#include "platform/win32/windows_headers.h"

// The window's picture for a display of `dpi` dots per inch, as a new bitmap the caller owns:
// the one drawn for 100 %, 150 % or 200 %, else the 200 % one scaled smoothly to the scale.
// Null when the resources cannot be read.
HBITMAP PictureForDpi(int dpi);
