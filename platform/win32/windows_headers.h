#pragma once

// The one way into the Win32 headers, no min/max macros. Text and paths cross into Win32
// through the wide ("W") calls, converted at the call from the program's UTF-8 (wide_text.h);
// UNICODE stays undefined, so every call names its form.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
