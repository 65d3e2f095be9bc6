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
// The column's sixth and seventh kind buttons, for a game of more kinds than UT2004's five.
constexpr int kKind6 = 1010;
constexpr int kKind7 = 1011;
constexpr int kPicture = 1012;
constexpr int kGameFolderLabel = 1015;
constexpr int kWebAddress = 1016;
constexpr int kCreditLine = -1;  // the template's unnamed static under the list
}  // namespace ControlId

struct ControlPlacement {
    int id;
    int x;
    int y;
    int width;
    int height;
};

// The layout's pixels are those of a display at 100 % (96 dots per inch); at another scale
// each is scaled with it, so that the window keeps its proportions at 150 % and 200 %.
constexpr int kDesignDpi = 96;
int ScaledForDpi(int pixels, int dpi);

// The column's kind buttons, top to bottom: UT2004's five (Maps, Static Meshes, Textures,
// Sounds, System) in their designed places, then two more under System. A game shows as many
// as it has kinds, its own in each; the rest are hidden.
constexpr int kKindButtons = 5;
constexpr int kMostKindButtons = 7;
constexpr std::array<int, kMostKindButtons> kKindSlots{
    ControlId::kMaps,   ControlId::kStaticMeshes, ControlId::kTextures, ControlId::kSounds,
    ControlId::kSystem, ControlId::kKind6,        ControlId::kKind7};

// The window is never lower than this at 100 %; a smaller outer height is raised to it. Each
// kind button past the fifth adds its row.
constexpr int kMinimumWindowHeight = 450;
int MinimumWindowHeight(int dpi, int kindButtons = kKindButtons);

// Where each control goes for an outer window size (frame, caption and menu included), in
// client pixels, in the order they are placed.
std::array<ControlPlacement, 10> LayoutControls(int outerWidth, int outerHeight,
                                                int dpi = kDesignDpi);
// The sixth and seventh kind buttons' places, under System in the same column.
std::array<ControlPlacement, 2> LayoutMoreKindButtons(int outerWidth, int outerHeight,
                                                      int dpi = kDesignDpi);

struct PixelSize {
    int width;
    int height;
};

// The window as its template made it, in pixels, measured once the dialog exists: dialog
// units come out at other pixel sizes under another dialog font, so none of it is a constant.
struct DesignedLayout {
    PixelSize outer;  // frame, caption and menu included
    PixelSize client;
    // Where the template put the controls that LayoutControls leaves alone, in client pixels.
    ControlPlacement picture;
    ControlPlacement webAddress;
    ControlPlacement gameFolderLabel;
    ControlPlacement creditLine;
    int dpi = kDesignDpi;  // of the display it was measured on
};

// The same layout at another display scale, as the system scales a window that moves to a
// monitor of that scale.
DesignedLayout ScaledDesignedLayout(const DesignedLayout& designed, int dpi);

// The lowest outer height at which the picture and the web button both fit between the last
// kind button and Move To Folders, in the order the template gives them at 100 %: the window
// opens at least this high, at any display scale and with any number of kind buttons.
int HeightKeepingTheColumnsOrder(const DesignedLayout& designed, int kindButtons = kKindButtons);

// The window is never narrower than this: the smallest outer width at which the credit line
// still fits under the list. Never more than the designed width, which stays allowed.
int MinimumWindowWidth(const DesignedLayout& designed);

// Where the picture, the web button, the game folder label and the credit line go for the
// current outer and client sizes, in client pixels, clear of the controls LayoutControls
// places. At the designed size they stay where the template put them, as far as the list of
// LayoutControls leaves room (it reaches lower than the template's list).
// With more than five kind buttons, the picture and the web button hang under the last.
std::array<ControlPlacement, 4> LayoutAnchoredControls(const DesignedLayout& designed,
                                                       PixelSize outer, PixelSize client,
                                                       int kindButtons = kKindButtons);

struct IconPosition {
    int x;
    int y;
};

// Where the icon is drawn, centred, in a minimized window's client area.
IconPosition MinimizedIconPosition(int clientWidth, int clientHeight, int iconWidth,
                                   int iconHeight);
