#pragma once

#include "platform/win32/windows_headers.h"

// Lets a list box show its window text, word-wrapped and grey, while it has no rows: the note
// of where to look for an index. The list's rows and messages are otherwise untouched.
void ShowTextWhileEmpty(HWND list);
