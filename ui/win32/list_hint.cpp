#include "ui/win32/list_hint.h"

// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <vector>

namespace {

constexpr UINT_PTR kSubclassId = 1;
constexpr int kMargin = 8;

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
    InflateRect(&client, -kMargin, -kMargin);
    DrawTextW(dc, text.data(), -1, &client, DT_WORDBREAK | DT_NOPREFIX);
    SelectObject(dc, oldFont);
    EndPaint(list, &paint);
}

LRESULT CALLBACK ListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR) {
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
            RemoveWindowSubclass(list, &ListProcedure, kSubclassId);
            break;
        default:
            break;
    }
    return DefSubclassProc(list, message, wParam, lParam);
}

}  // namespace

void ShowTextWhileEmpty(HWND list) {
    SetWindowSubclass(list, &ListProcedure, kSubclassId, 0);
}
