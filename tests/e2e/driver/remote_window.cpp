/*
 * Finds, reads and writes windows of another process through desktop-wide searches and window
 * messages. Text travels as UTF-16 through the W calls and is converted from or to the scripts'
 * UTF-8 at the edge. The waits poll and report a timeout as null or false, leaving the caller to
 * fail. Only Sync limits how long a message may take; reading or setting text blocks until the
 * target's thread answers.
 */
#include "remote_window.h"

#include "util/utf.h"

namespace {

const DWORD kPollMs = 20;

struct DialogSearch {
    HWND owner;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectOwnedDialog(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<DialogSearch*>(param);
    if (GetWindow(window, GW_OWNER) == search->owner && IsWindowVisible(window) &&
        ClassName(window) == "#32770")
        search->found.push_back(window);
    // TRUE keeps EnumWindows going; FALSE would stop at the first match.
    return TRUE;
}

}  // namespace

std::wstring Wide(const std::string& utf8) {
    const std::u16string text = Utf16Of(utf8);
    // wchar_t is 16 bits on Windows, so the units copy one for one and surrogate pairs survive.
    return std::wstring(text.begin(), text.end());
}

std::string Utf8(const std::wstring& wide) {
    return Utf8Of(std::u16string(wide.begin(), wide.end()));
}

HWND WaitForTopWindow(const std::string& caption, DWORD timeoutMs) {
    const std::wstring wide = Wide(caption);
    const DWORD start = GetTickCount();
    for (;;) {
        HWND window = FindWindowW(nullptr, wide.c_str());
        if (window) return window;
        // Checked after the search, so a timeout of 0 still looks once.
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(kPollMs);
    }
}

std::vector<HWND> OwnedDialogs(HWND owner) {
    DialogSearch search{owner, {}};
    EnumWindows(CollectOwnedDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND WaitForOwnedDialog(HWND owner, HWND previous, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    for (;;) {
        for (HWND dialog : OwnedDialogs(owner))
            if (dialog != previous) return dialog;
        if (GetTickCount() - start > timeoutMs) return nullptr;
        Sleep(kPollMs);
    }
}

bool WaitForWindowGone(HWND window, DWORD timeoutMs) {
    const DWORD start = GetTickCount();
    while (IsWindow(window)) {
        if (GetTickCount() - start > timeoutMs) return false;
        Sleep(kPollMs);
    }
    return true;
}

bool Sync(HWND window, DWORD timeoutMs) {
    DWORD_PTR result = 0;
    // WM_NULL does nothing, so only the reply matters. Zero means a timeout or a window that is
    // gone, which SyncOrFail tells apart.
    return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, timeoutMs, &result) != 0;
}

std::string WindowText(HWND window) {
    const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return Utf8(text);
}

void TypeText(HWND window, const std::string& text) {
    const std::wstring wide = Wide(text);
    SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
}

std::string ListRow(HWND list, int row) {
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, row, 0);
    // Without this, -1 + 1 would give LB_GETTEXT a buffer with no room. LB_GETTEXT takes no size,
    // so the length must be asked first.
    if (length == LB_ERR) return std::string();
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied = SendMessageW(list, LB_GETTEXT, row, reinterpret_cast<LPARAM>(&text[0]));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return Utf8(text);
}

std::string ClassName(HWND window) {
    char name[64] = {};
    GetClassNameA(window, name, sizeof name);
    return name;
}

Rect ClientRectOf(HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    // Maps the RECT as two points, its top-left and bottom-right corners.
    MapWindowPoints(HWND_DESKTOP, GetParent(control), reinterpret_cast<POINT*>(&r), 2);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}

Rect OuterRect(HWND window) {
    RECT r;
    GetWindowRect(window, &r);
    return {r.left, r.top, r.right - r.left, r.bottom - r.top};
}
