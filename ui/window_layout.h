#pragma once

#include <array>

// Control ids of the main window and the pixel layout that a size change applies.
namespace ControlId {
constexpr int kList = 1000;
constexpr int kMoveToFolders = 1001;
constexpr int kDeleteFromCache = 1002;
constexpr int kSelectAll = 1003;
constexpr int kMaps = 1004;
constexpr int kStaticMeshes = 1005;
constexpr int kTextures = 1006;
constexpr int kSelectNone = 1007;
constexpr int kSystem = 1008;
constexpr int kSounds = 1009;
constexpr int kPicture = 1012;
constexpr int kGameFolderLabel = 1015;
constexpr int kWebAddress = 1016;
}  // namespace ControlId

struct ControlPlacement {
    int id;
    int x;
    int y;
    int width;
    int height;
};

// The window is never lower than this; a smaller outer height is raised to it.
constexpr int kMinimumWindowHeight = 450;

// Where each control goes for an outer window size (frame, caption and menu included), in
// client pixels, in the order they are placed.
std::array<ControlPlacement, 10> LayoutControls(int outerWidth, int outerHeight);

struct IconPosition {
    int x;
    int y;
};

// Where the icon is drawn, centred, in a minimized window's client area.
IconPosition MinimizedIconPosition(int clientWidth, int clientHeight, int iconWidth,
                                   int iconHeight);
