#include "ui/win32/path_label.h"

// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <string>

namespace {

std::wstring TextOf(HWND window) {
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

int WidthOf(HDC dc, const std::wstring& text) {
    SIZE size{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
    return size.cx;
}

// The path as it fits `room`: whole, else its first part (the drive), an ellipsis and as much
// of its end as fits; with no room even for that, the ellipsis and the end alone.
std::wstring FittedPath(HDC dc, const std::wstring& path, int room) {
    if (WidthOf(dc, path) <= room) return path;
    const std::wstring ellipsis = L"\x2026";
    const size_t firstSeparator = path.find(L'\\');
    const std::wstring drive =
        firstSeparator == std::wstring::npos ? std::wstring() : path.substr(0, firstSeparator + 1);
    for (const std::wstring& head : {drive, std::wstring()}) {
        // The longest end that fits after the head, found by halving.
        size_t fits = 0;
        size_t lo = 0, hi = path.size() - head.size();
        while (lo <= hi) {
            const size_t n = (lo + hi) / 2;
            if (WidthOf(dc, head + ellipsis + path.substr(path.size() - n)) <= room) {
                fits = n;
                lo = n + 1;
            } else if (n == 0) {
                break;
            } else {
                hi = n - 1;
            }
        }
        if (fits > 0 || head.empty()) return head + ellipsis + path.substr(path.size() - fits);
    }
    return ellipsis;
}

}  // namespace

void DrawPathLabel(const DRAWITEMSTRUCT& item, HBRUSH background, COLORREF color) {
    const HDC dc = item.hDC;
    RECT area = item.rcItem;
    FillRect(dc, &area, background);
    const HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(item.hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, color);
    const std::wstring shown = FittedPath(dc, TextOf(item.hwndItem), area.right - area.left);
    DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &area,
              DT_SINGLELINE | DT_NOPREFIX | DT_RIGHT);
    SelectObject(dc, oldFont);
}

void AddPathLabelTip(HWND dialog, HWND label) {
    const HWND tip =
        CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_NOPREFIX,
                        CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, dialog, nullptr,
                        GetModuleHandleW(nullptr), nullptr);
    if (!tip) return;  // the label still shows the path's ends
    TOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = dialog;
    tool.uId = reinterpret_cast<UINT_PTR>(label);
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    // Long paths wrap within the screen rather than run off it.
    SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, GetSystemMetrics(SM_CXSCREEN) / 2);
}

bool AnswerPathLabelTip(LPARAM notification, HWND label) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(notification);
    if (info->hdr.code != TTN_GETDISPINFOW || info->hdr.idFrom != reinterpret_cast<UINT_PTR>(label))
        return false;
    static std::wstring text;  // must outlive the notification; one label, one thread
    text = TextOf(label);
    info->lpszText = text.data();
    return true;
}
