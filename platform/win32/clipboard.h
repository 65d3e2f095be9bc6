#pragma once

#include <string>

#include "platform/win32/windows_headers.h"

// Puts the UTF-8 text on the clipboard as CF_UNICODETEXT; false when the clipboard cannot be
// opened or the memory cannot be had.
bool CopyTextToClipboard(HWND owner, const std::string& text);
