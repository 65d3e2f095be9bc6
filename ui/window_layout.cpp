#include "ui/window_layout.h"

std::array<ControlPlacement, 10> LayoutControls(int w, int h) {
    constexpr int kButtonWidth = 108;
    constexpr int kButtonHeight = 23;
    const int column = w - 125;
    return {{
        {ControlId::kList, 9, 10, w - 159, h - 76},
        {ControlId::kSelectAll, column, 20, kButtonWidth, kButtonHeight},
        {ControlId::kSelectNone, column, 49, kButtonWidth, kButtonHeight},
        {ControlId::kMaps, column, 78, kButtonWidth, kButtonHeight},
        {ControlId::kStaticMeshes, column, 107, kButtonWidth, kButtonHeight},
        {ControlId::kSounds, column, 163, kButtonWidth, kButtonHeight},
        {ControlId::kSystem, column, 190, kButtonWidth, kButtonHeight},
        {ControlId::kTextures, column, 135, kButtonWidth, kButtonHeight},
        {ControlId::kMoveToFolders, column, h - 156, kButtonWidth, kButtonHeight},
        {ControlId::kDeleteFromCache, column, h - 127, kButtonWidth, kButtonHeight},
    }};
}

IconPosition MinimizedIconPosition(int clientWidth, int clientHeight, int iconWidth,
                                   int iconHeight) {
    // C++ division truncates toward zero, as the placement wants.
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}
