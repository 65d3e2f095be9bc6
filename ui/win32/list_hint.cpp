#include "ui/win32/list_hint.h"

#include "platform/win32/window_dpi.h"
#include "ui/window_layout.h"

#include <vector>

namespace {

constexpr int kMargin = 8;  // at 100 %

// The list's own procedure, kept in its user data: the list box leaves that slot to the
// application. A comctl32 subclass would cost a property look-up per message, which under
// Wine is a round trip to its server for every row added.
WNDPROC ListBoxProcedure(HWND list) {
    return reinterpret_cast<WNDPROC>(GetWindowLongPtrW(list, GWLP_USERDATA));
}

void PaintText(HWND list) {
    PAINTSTRUCT paint;
    const HDC dc = BeginPaint(list, &paint);
    RECT client;
    GetClientRect(list, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
    std::vector<wchar_t> text(static_cast<size_t>(GetWindowTextLengthW(list)) + 1, L'\0');
    GetWindowTextW(list, text.data(), static_cast<int>(text.size()));
    const HGDIOBJ oldFont =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0)));
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    const int margin = ScaledForDpi(kMargin, WindowDpi(list));
    InflateRect(&client, -margin, -margin);
    DrawTextW(dc, text.data(), -1, &client, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    EndPaint(list, &paint);
}

LRESULT CALLBACK ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC original = ListBoxProcedure(list);
    switch (message) {
        case WM_PAINT:
            if (SendMessageW(list, LB_GETCOUNT, 0, 0) == 0 && GetWindowTextLengthW(list) > 0) {
                PaintText(list);
                return 0;
            }
            break;
        case WM_SETTEXT:
        case WM_SIZE:
            // The text wraps to the width, and a new one shows at once.
            InvalidateRect(list, nullptr, TRUE);
            break;
        case WM_NCDESTROY:
            SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            break;
        default:
            break;
    }
    return CallWindowProcW(original, list, message, wParam, lParam);
}

}  // namespace

void ShowTextWhileEmpty(HWND list) {
    const LONG_PTR original = GetWindowLongPtrW(list, GWLP_WNDPROC);
    SetWindowLongPtrW(list, GWLP_USERDATA, original);
    SetWindowLongPtrW(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ListProcedure));
}
