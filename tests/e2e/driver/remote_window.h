// What the driver can see of, and do to, windows of another process in the same prefix.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

struct Rect {
    int x, y, width, height;
};

// Polls for a top-level window with this caption (still hidden while a start-up box is up), up to
// timeoutMs; null if none.
HWND WaitForTopWindow(const std::string& caption, DWORD timeoutMs);

// Visible top-level dialogs (#32770) owned by the window, in z-order.
std::vector<HWND> OwnedDialogs(HWND owner);

// Polls for an owned dialog that is not `previous`, up to timeoutMs; null if none came.
HWND WaitForOwnedDialog(HWND owner, HWND previous, DWORD timeoutMs);

// Polls until the window is gone; false if it still exists after timeoutMs.
bool WaitForWindowGone(HWND window, DWORD timeoutMs);

// Returns once the window's thread has handled everything sent or posted to it before,
// or is waiting in a nested modal loop; false if it did not answer within timeoutMs.
bool Sync(HWND window, DWORD timeoutMs);

// A script's UTF-8 text as the wide text of the W calls, and back.
std::wstring Wide(const std::string& utf8);
std::string Utf8(const std::wstring& wide);

// Window and control texts in UTF-8, as scripts spell them. The wide calls are needed: across
// processes the ANSI forms come back cut short, and the code page lacks most characters.
std::string WindowText(HWND window);
std::string ListRow(HWND list, int row);
// Types the UTF-8 text into an edit field of another process, the same way.
void TypeText(HWND window, const std::string& text);

// The control of a message box that holds its text.
constexpr int kMessageText = 0xFFFF;

std::string ClassName(HWND window);

// The control's rectangle in the client coordinates of its parent.
Rect ClientRectOf(HWND control);
Rect OuterRect(HWND window);
