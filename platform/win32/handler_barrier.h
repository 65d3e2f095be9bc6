#pragma once

#include <exception>

#include "platform/win32/windows_headers.h"

// Shows the text (UTF-8) of a failure that left a message handler; it must not throw in turn.
using UncaughtReport = void (*)(HWND window, const char* text) noexcept;

// The stop-icon box over the window, with the application's name as its caption.
void ReportUncaughtInBox(HWND window, const char* text) noexcept;

// Runs one message handler so that nothing it throws unwinds through the window manager,
// which is C code and cannot carry an exception: any exception, of a standard type or not,
// is reported instead, and the message counts as handled (TRUE).
template <class Handler>
INT_PTR CallHandlerGuarded(HWND window, Handler&& handler,
                           UncaughtReport report = &ReportUncaughtInBox) noexcept {
    try {
        return handler();
    } catch (const std::exception& error) {
        report(window, error.what());
    } catch (...) {
        report(window, "An unexpected error ended the command.");
    }
    return TRUE;
}
