#include "ui/window_layout.h"

#include <algorithm>

namespace {

// The narrowest gap the fixed column keeps between two buttons (Sounds to System): a control
// that has to move for a fixed one keeps at least this much from it.
constexpr int kGap = 4;

const ControlPlacement& Find(const std::array<ControlPlacement, 10>& fixed, int id) {
    return *std::find_if(fixed.begin(), fixed.end(),
                         [id](const ControlPlacement& p) { return p.id == id; });
}

int Right(const ControlPlacement& p) {
    return p.x + p.width;
}

int Bottom(const ControlPlacement& p) {
    return p.y + p.height;
}

bool Overlap(const ControlPlacement& a, const ControlPlacement& b) {
    return a.x < Right(b) && b.x < Right(a) && a.y < Bottom(b) && b.y < Bottom(a);
}

}  // namespace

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

int MinimumWindowWidth(const DesignedLayout& designed) {
    // The list's right edge keeps a fixed distance from the outer right edge.
    const int w = designed.outer.width;
    const int listMargin =
        w - Right(Find(LayoutControls(w, designed.outer.height), ControlId::kList));
    return std::min(w, Right(designed.creditLine) + listMargin);
}

std::array<ControlPlacement, 4> LayoutAnchoredControls(const DesignedLayout& designed,
                                                       PixelSize outer, PixelSize client) {
    const std::array<ControlPlacement, 10> fixed = LayoutControls(outer.width, outer.height);
    // The column follows the outer right edge, its lower buttons the outer bottom edge.
    const int dx = outer.width - designed.outer.width;
    const int dy = outer.height - designed.outer.height;

    // Picture and web button hang under System, which never moves: top-anchored.
    ControlPlacement picture = designed.picture;
    picture.x += dx;
    picture.y = std::max(picture.y, Bottom(Find(fixed, ControlId::kSystem)));
    ControlPlacement web = designed.webAddress;
    web.x += dx;
    web.y += picture.y - designed.picture.y;

    // The label sits under Delete From Cache at the column's right: it follows the outer right
    // and bottom edges as that button does.
    ControlPlacement label = designed.gameFolderLabel;
    label.x += dx;
    label.y = std::max(label.y + dy, Bottom(Find(fixed, ControlId::kDeleteFromCache)));

    // The credit line keeps its distance from the client's bottom edge, but stays under the
    // list, which reaches lower than the template's (under Wine 3 pixels into the line's
    // template place, even at the designed size). Where the strip under the list is lower
    // than the line, the line is clipped rather than pushed out of the client area.
    ControlPlacement credit = designed.creditLine;
    const int listBottom = Bottom(Find(fixed, ControlId::kList));
    credit.y = std::max(credit.y + client.height - designed.client.height, listBottom + kGap);
    credit.y = std::max(std::min(credit.y, client.height - credit.height), listBottom);
    credit.height = std::max(0, std::min(credit.height, client.height - credit.y));

    // Where the column between System and Move To Folders is too short for both (under Wine
    // at the minimum height, 81 pixels for a 71-pixel picture and a 21-pixel button), the
    // button goes under the label, where the column has room down to the client's bottom
    // edge, and the picture keeps its size: Wine's static stretches its bitmap to the control,
    // which a shorter picture would squash. Only where there is no room there either does the
    // button stay above Move To Folders and the picture give up height.
    const int moveTop = Find(fixed, ControlId::kMoveToFolders).y;
    if (Bottom(web) + kGap > moveTop) {
        ControlPlacement underLabel = web;
        underLabel.y = Bottom(label) + kGap;
        int pictureEnd = moveTop - kGap;  // the lowest row the picture may take
        if (Bottom(underLabel) + kGap <= client.height && !Overlap(underLabel, credit)) {
            web = underLabel;
        } else {
            web.y = moveTop - kGap - web.height;
            pictureEnd = web.y - std::max(0, designed.webAddress.y - Bottom(designed.picture));
        }
        picture.height = std::clamp(pictureEnd - picture.y, 0, picture.height);
    }

    return {{picture, web, label, credit}};
}

IconPosition MinimizedIconPosition(int clientWidth, int clientHeight, int iconWidth,
                                   int iconHeight) {
    // C++ division truncates toward zero, as the placement wants.
    return {(clientWidth - iconWidth + 1) / 2, (clientHeight - iconHeight + 1) / 2};
}
