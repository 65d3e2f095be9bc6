#pragma once

#include <string>

#include "platform/win32/windows_headers.h"

// Puts the text on the clipboard as CF_TEXT, in the ANSI code page; false when the clipboard
// cannot be opened or the memory cannot be had.
bool CopyTextToClipboard(HWND owner, const std::string& text);
