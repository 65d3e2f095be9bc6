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

int ScaledForDpi(int pixels, int dpi) {
    // Rounded to the nearest pixel, halves away from zero, as MulDiv rounds.
    const long long scaled = static_cast<long long>(pixels) * dpi;
    return static_cast<int>((scaled >= 0 ? scaled + kDesignDpi / 2 : scaled - kDesignDpi / 2) /
                            kDesignDpi);
}

// Each kind button's row in the column: Sounds to System is 27, the two more keep 28.
constexpr int kKindRow = 28;

int MinimumWindowHeight(int dpi, int kindButtons) {
    return ScaledForDpi(kMinimumWindowHeight + kKindRow * std::max(0, kindButtons - kKindButtons),
                        dpi);
}

std::array<ControlPlacement, 10> LayoutControls(int w, int h, int dpi) {
    const auto s = [dpi](int pixels) { return ScaledForDpi(pixels, dpi); };
    const int buttonWidth = s(108);
    const int buttonHeight = s(23);
    const int column = w - s(125);
    return {{
        {ControlId::kList, s(9), s(10), w - s(159), h - s(76)},
        {ControlId::kSelectAll, column, s(20), buttonWidth, buttonHeight},
        {ControlId::kSelectNone, column, s(49), buttonWidth, buttonHeight},
        {ControlId::kMaps, column, s(78), buttonWidth, buttonHeight},
        {ControlId::kStaticMeshes, column, s(107), buttonWidth, buttonHeight},
        {ControlId::kSounds, column, s(163), buttonWidth, buttonHeight},
        {ControlId::kSystem, column, s(190), buttonWidth, buttonHeight},
        {ControlId::kTextures, column, s(135), buttonWidth, buttonHeight},
        {ControlId::kMoveToFolders, column, h - s(156), buttonWidth, buttonHeight},
        {ControlId::kDeleteFromCache, column, h - s(127), buttonWidth, buttonHeight},
    }};
}

std::array<ControlPlacement, 2> LayoutMoreKindButtons(int w, int, int dpi) {
    const auto s = [dpi](int pixels) { return ScaledForDpi(pixels, dpi); };
    const int column = w - s(125);
    return {{{ControlId::kKind6, column, s(190 + kKindRow), s(108), s(23)},
             {ControlId::kKind7, column, s(190 + 2 * kKindRow), s(108), s(23)}}};
}

DesignedLayout ScaledDesignedLayout(const DesignedLayout& d, int dpi) {
    const auto s = [&](int pixels) {
        return static_cast<int>((static_cast<long long>(pixels) * dpi + d.dpi / 2) / d.dpi);
    };
    const auto place = [&](ControlPlacement p) {
        return ControlPlacement{p.id, s(p.x), s(p.y), s(p.width), s(p.height)};
    };
    return {{s(d.outer.width), s(d.outer.height)},
            {s(d.client.width), s(d.client.height)},
            place(d.picture),
            place(d.webAddress),
            place(d.gameFolderLabel),
            place(d.creditLine),
            dpi};
}

int HeightKeepingTheColumnsOrder(const DesignedLayout& designed, int kindButtons) {
    // Move To Folders keeps its distance from the bottom; the rest of the column does not move.
    const int w = designed.outer.width, h = designed.outer.height;
    const int moveFromBottom =
        h - Find(LayoutControls(w, h, designed.dpi), ControlId::kMoveToFolders).y;
    const PixelSize client = designed.client;
    // The picture's and the button's places when the column is tall enough for both.
    const int tall = h + ScaledForDpi(1000, designed.dpi);
    const std::array<ControlPlacement, 4> placed = LayoutAnchoredControls(
        designed, {w, tall}, {client.width, client.height + tall - h}, kindButtons);
    return Bottom(placed[1]) + ScaledForDpi(kGap, designed.dpi) + moveFromBottom;
}

int MinimumWindowWidth(const DesignedLayout& designed) {
    // The list's right edge keeps a fixed distance from the outer right edge.
    const int w = designed.outer.width;
    const int listMargin =
        w - Right(Find(LayoutControls(w, designed.outer.height, designed.dpi), ControlId::kList));
    return std::min(w, Right(designed.creditLine) + listMargin);
}

std::array<ControlPlacement, 4> LayoutAnchoredControls(const DesignedLayout& designed,
                                                       PixelSize outer, PixelSize client,
                                                       int kindButtons) {
    const std::array<ControlPlacement, 10> fixed =
        LayoutControls(outer.width, outer.height, designed.dpi);
    const std::array<ControlPlacement, 2> more =
        LayoutMoreKindButtons(outer.width, outer.height, designed.dpi);
    // The last kind button shown: System, or one of the two under it.
    const ControlPlacement& lastKind =
        kindButtons > kKindButtons
            ? more[static_cast<size_t>(std::min(kindButtons, kMostKindButtons) - kKindButtons - 1)]
            : Find(fixed, ControlId::kSystem);
    const int gap = ScaledForDpi(kGap, designed.dpi);
    // The column follows the outer right edge, its lower buttons the outer bottom edge.
    const int dx = outer.width - designed.outer.width;
    const int dy = outer.height - designed.outer.height;

    // Picture and web button hang under the last kind button, which never moves:
    // top-anchored.
    ControlPlacement picture = designed.picture;
    picture.x += dx;
    picture.y = std::max(picture.y, Bottom(lastKind) + ScaledForDpi(3, designed.dpi));
    ControlPlacement web = designed.webAddress;
    web.x += dx;
    web.y += picture.y - designed.picture.y;
    // The template leaves a pixel between them at 100 %; at a larger scale the picture drawn
    // for it is taller than the template's place for it, and the button makes room.
    web.y = std::max(web.y, Bottom(picture) + ScaledForDpi(1, designed.dpi));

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
    credit.y = std::max(credit.y + client.height - designed.client.height, listBottom + gap);
    credit.y = std::max(std::min(credit.y, client.height - credit.height), listBottom);
    credit.height = std::max(0, std::min(credit.height, client.height - credit.y));

    // Where the column between System and Move To Folders is too short for both (under Wine
    // at the minimum height, 81 pixels for a 71-pixel picture and a 21-pixel button), the
    // button goes under the label, where the column has room down to the client's bottom
    // edge, and the picture keeps its size: Wine's static stretches its bitmap to the control,
    // which a shorter picture would squash. Only where there is no room there either does the
    // button stay above Move To Folders and the picture give up height.
    const int moveTop = Find(fixed, ControlId::kMoveToFolders).y;
    if (Bottom(web) + gap > moveTop) {
        ControlPlacement underLabel = web;
        underLabel.y = Bottom(label) + gap;
        int pictureEnd = moveTop - gap;  // the lowest row the picture may take
        if (Bottom(underLabel) + gap <= client.height && !Overlap(underLabel, credit)) {
            web = underLabel;
        } else {
            web.y = moveTop - gap - web.height;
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
