#include "platform/win32/window_placement.h"

#include <algorithm>

void PlaceOver(HWND window, HWND owner, VerticalPlace place) {
    RECT area;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
    RECT over = area;
    if (owner && IsWindowVisible(owner) && !IsIconic(owner)) GetWindowRect(owner, &over);
    RECT own;
    GetWindowRect(window, &own);
    const int width = own.right - own.left;
    const int height = own.bottom - own.top;
    // The upper fifth leaves the owner's middle, where boxes come up centred, to them.
    const int parts = place == VerticalPlace::Centred ? 2 : 5;
    int x = (over.left + over.right - width) / 2;
    int y = over.top + (over.bottom - over.top - height) / parts;
    x = std::max<int>(area.left, std::min<int>(x, area.right - width));
    y = std::max<int>(area.top, std::min<int>(y, area.bottom - height));
    SetWindowPos(window, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
