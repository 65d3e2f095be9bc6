// The main window's layout arithmetic at any size.
#include <gtest/gtest.h>

#include "ui/window_layout.h"

namespace {

struct Placement {
    int id, x, y, width, height;
};

std::vector<Placement> Placements(int w, int h, int dpi = kDesignDpi) {
    std::vector<Placement> out;
    for (const ControlPlacement& p : LayoutControls(w, h, dpi))
        out.push_back({p.id, p.x, p.y, p.width, p.height});
    return out;
}

TEST(WindowLayout, PlacesControlsForTheOuterSize) {
    const auto at600x520 = Placements(600, 520);
    ASSERT_EQ(at600x520.size(), 10u);
    EXPECT_EQ(at600x520[0].id, ControlId::kList);
    EXPECT_EQ(
        (std::vector<int>{at600x520[0].x, at600x520[0].y, at600x520[0].width, at600x520[0].height}),
        (std::vector<int>{9, 10, 441, 444}));
    const std::vector<std::pair<int, int>> buttonY{{ControlId::kSelectAll, 20},
                                                   {ControlId::kSelectNone, 49},
                                                   {ControlId::kMaps, 78},
                                                   {ControlId::kStaticMeshes, 107},
                                                   {ControlId::kSounds, 163},
                                                   {ControlId::kSystem, 190},
                                                   {ControlId::kTextures, 135},
                                                   {ControlId::kMoveToFolders, 364},
                                                   {ControlId::kDeleteFromCache, 393}};
    for (size_t i = 0; i < buttonY.size(); ++i) {
        const Placement& p = at600x520[i + 1];
        EXPECT_EQ(p.id, buttonY[i].first);
        EXPECT_EQ(p.y, buttonY[i].second) << p.id;
        EXPECT_EQ(p.x, 475);
        EXPECT_EQ(p.width, 108);
        EXPECT_EQ(p.height, 23);
    }
    // At the minimum height.
    const auto at450 = Placements(600, kMinimumWindowHeight);
    EXPECT_EQ(at450[0].height, 374);
    EXPECT_EQ(at450[8].y, 294);
    EXPECT_EQ(at450[9].y, 323);
}

// The template's placement measured under Wine (dialog font base units 6x12): outer 543x479,
// client 537x435; the picture is the bitmap's size.
const DesignedLayout kWineTemplate{{543, 479},
                                   {537, 435},
                                   {ControlId::kPicture, 423, 216, 100, 71},
                                   {ControlId::kWebAddress, 414, 288, 117, 21},
                                   {ControlId::kGameFolderLabel, 405, 378, 126, 12},
                                   {ControlId::kCreditLine, 21, 410, 197, 12}};

// The same template worked out for base units 6x13 and a 57-pixel caption, menu and frame, as
// a larger font and a taller caption give: the strip under the list is lower than a line.
const DesignedLayout kTallFrameTemplate{{551, 528},
                                        {537, 471},
                                        {ControlId::kPicture, 423, 234, 100, 71},
                                        {ControlId::kWebAddress, 414, 312, 117, 23},
                                        {ControlId::kGameFolderLabel, 405, 410, 126, 13},
                                        {ControlId::kCreditLine, 21, 444, 197, 13}};

PixelSize ClientFor(const DesignedLayout& d, int w, int h) {
    return {w - (d.outer.width - d.client.width), h - (d.outer.height - d.client.height)};
}

// All fourteen controls for an outer size.
std::vector<Placement> AllPlacements(const DesignedLayout& d, int w, int h) {
    std::vector<Placement> out = Placements(w, h, d.dpi);
    for (const ControlPlacement& p : LayoutAnchoredControls(d, {w, h}, ClientFor(d, w, h)))
        out.push_back({p.id, p.x, p.y, p.width, p.height});
    return out;
}

// Empty when every control has a size, lies inside the client area and shares no pixel with
// another; otherwise what is wrong.
std::string LayoutFault(const DesignedLayout& d, int w, int h) {
    const PixelSize client = ClientFor(d, w, h);
    const std::vector<Placement> all = AllPlacements(d, w, h);
    const std::string at = " at " + std::to_string(w) + "x" + std::to_string(h);
    for (size_t i = 0; i < all.size(); ++i) {
        const Placement& a = all[i];
        if (a.width <= 0 || a.height <= 0) return std::to_string(a.id) + " has no size" + at;
        if (a.x < 0 || a.y < 0 || a.x + a.width > client.width || a.y + a.height > client.height)
            return std::to_string(a.id) + " leaves the client area" + at;
        for (size_t j = 0; j < i; ++j) {
            const Placement& b = all[j];
            if (a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
                b.y < a.y + a.height)
                return std::to_string(a.id) + " overlaps " + std::to_string(b.id) + at;
        }
    }
    return "";
}

std::vector<int> Values(const Placement& p) {
    return {p.x, p.y, p.width, p.height};
}

TEST(WindowLayout, MovesThePictureTheWebButtonTheLabelAndTheCreditLine) {
    struct Case {
        const char* what;
        int w, h;
        std::vector<int> list, moveToFolders, picture, web, label, credit;
    };
    // Rectangles x, y, width, height in client pixels.
    // clang-format off
    const std::vector<Case> cases{
        // The template's places, but for the credit line: the list reaches to 413 here.
        {"designed", 543, 479, {9, 10, 384, 403}, {418, 323, 108, 23},
         {423, 216, 100, 71}, {414, 288, 117, 21}, {405, 378, 126, 12}, {21, 417, 197, 12}},
        {"600x520", 600, 520, {9, 10, 441, 444}, {475, 364, 108, 23},
         {480, 216, 100, 71}, {471, 288, 117, 21}, {462, 419, 126, 12}, {21, 458, 197, 12}},
        // The lowest at which picture and button fit between System and Move To Folders.
        {"469 high", 600, 469, {9, 10, 441, 393}, {475, 313, 108, 23},
         {480, 216, 100, 71}, {471, 288, 117, 21}, {462, 368, 126, 12}, {21, 407, 197, 12}},
        // One pixel less: the button goes under the label; the picture keeps its size.
        {"468 high", 600, 468, {9, 10, 441, 392}, {475, 312, 108, 23},
         {480, 216, 100, 71}, {471, 383, 117, 21}, {462, 367, 126, 12}, {21, 406, 197, 12}},
        {"minimum height", 600, 450, {9, 10, 441, 374}, {475, 294, 108, 23},
         {480, 216, 100, 71}, {471, 365, 117, 21}, {462, 349, 126, 12}, {21, 388, 197, 12}},
        // Picture and button stay under System; label and credit line go down.
        {"tall", 600, 900, {9, 10, 441, 824}, {475, 744, 108, 23},
         {480, 216, 100, 71}, {471, 288, 117, 21}, {462, 799, 126, 12}, {21, 838, 197, 12}},
        {"wide", 1200, 520, {9, 10, 1041, 444}, {1075, 364, 108, 23},
         {1080, 216, 100, 71}, {1071, 288, 117, 21}, {1062, 419, 126, 12}, {21, 458, 197, 12}},
        // The credit line ends where the list does.
        {"minimum", 368, 450, {9, 10, 209, 374}, {243, 294, 108, 23},
         {248, 216, 100, 71}, {239, 365, 117, 21}, {230, 349, 126, 12}, {21, 388, 197, 12}},
    };
    // clang-format on
    for (const Case& c : cases) {
        const std::vector<Placement> all = AllPlacements(kWineTemplate, c.w, c.h);
        ASSERT_EQ(all.size(), 14u);
        EXPECT_EQ(Values(all[0]), c.list) << c.what;
        EXPECT_EQ(Values(all[8]), c.moveToFolders) << c.what;
        EXPECT_EQ(all[8].id, ControlId::kMoveToFolders);
        const std::vector<std::pair<int, std::vector<int>>> moved{
            {ControlId::kPicture, c.picture},
            {ControlId::kWebAddress, c.web},
            {ControlId::kGameFolderLabel, c.label},
            {ControlId::kCreditLine, c.credit}};
        for (size_t i = 0; i < moved.size(); ++i) {
            EXPECT_EQ(all[10 + i].id, moved[i].first) << c.what;
            EXPECT_EQ(Values(all[10 + i]), moved[i].second) << c.what << " " << moved[i].first;
        }
        EXPECT_EQ(LayoutFault(kWineTemplate, c.w, c.h), "") << c.what;
    }
}

TEST(WindowLayout, NoControlOverlapsOrLeavesTheClientAreaFromTheMinimumUp) {
    for (const DesignedLayout& d : {kWineTemplate, kTallFrameTemplate})
        for (int w = MinimumWindowWidth(d); w <= 1400; w += 7)
            for (int h = kMinimumWindowHeight; h <= 1200; h += 5) {
                const std::string fault = LayoutFault(d, w, h);
                ASSERT_EQ(fault, "");
            }
    // Under the taller frame the strip under the list holds 9 of the line's 13 pixels, and at
    // the minimum height the larger font's picture alone is too tall for its place.
    const auto tall = AllPlacements(kTallFrameTemplate, 551, 528);
    EXPECT_EQ(Values(tall[13]), (std::vector<int>{21, 462, 197, 9}));
    const auto low = AllPlacements(kTallFrameTemplate, 551, kMinimumWindowHeight);
    EXPECT_EQ(Values(low[10]), (std::vector<int>{423, 234, 100, 56}));
    EXPECT_EQ(Values(low[11]), (std::vector<int>{414, 363, 117, 23}));
}

// At 150 % and 200 % every pixel of the layout scales with the display, and from the minimum
// size up nothing overlaps or leaves the client area; at 100 % nothing changes.
TEST(WindowLayout, KeepsItsRulesAtEveryDisplayScale) {
    EXPECT_EQ(ScaledForDpi(108, 96), 108);
    EXPECT_EQ(ScaledForDpi(108, 144), 162);
    EXPECT_EQ(ScaledForDpi(23, 144), 35);  // 34.5, rounded up
    EXPECT_EQ(ScaledForDpi(23, 120), 29);  // 28.75
    EXPECT_EQ(MinimumWindowHeight(192), 900);
    const auto at192 = Placements(1200, 1040, 192);
    EXPECT_EQ(Values(at192[0]), (std::vector<int>{18, 20, 882, 888}));
    EXPECT_EQ(Values(at192[8]), (std::vector<int>{950, 728, 216, 46}));
    EXPECT_EQ(ScaledDesignedLayout(kWineTemplate, 96).picture.width, 100);
    // As measured under Wine at 150 %: the picture drawn for the scale reaches past the
    // template's place of the web button, which moves down for it.
    DesignedLayout at144 = ScaledDesignedLayout(kWineTemplate, 144);
    at144.webAddress.y = at144.picture.y + 102;
    const auto placed = AllPlacements(at144, at144.outer.width, at144.outer.height);
    EXPECT_EQ(placed[11].y, placed[10].y + placed[10].height + 2);
    EXPECT_EQ(LayoutFault(at144, at144.outer.width, at144.outer.height), "");
    for (const int dpi : {120, 144, 168, 192}) {
        for (const DesignedLayout& t : {kWineTemplate, kTallFrameTemplate}) {
            const DesignedLayout d = ScaledDesignedLayout(t, dpi);
            EXPECT_EQ(d.picture.width, ScaledForDpi(100, dpi));
            for (int w = MinimumWindowWidth(d); w <= ScaledForDpi(1400, dpi); w += 11)
                for (int h = MinimumWindowHeight(dpi); h <= ScaledForDpi(1200, dpi); h += 9)
                    ASSERT_EQ(LayoutFault(d, w, h), "") << dpi;
        }
    }
}

// A game of six or seven kinds: their buttons under System in the column, the picture and the
// web button under the last; from the minimum height up, at every scale, nothing overlaps or
// leaves the client area. At the height the window grows to, picture and button keep the order
// they have at 100 %: above Move To Folders, the button right under the picture.
TEST(WindowLayout, SevenKindButtonsKeepTheColumnAtEveryScale) {
    for (const int kinds : {6, 7}) {
        for (const int dpi : {96, 144, 192}) {
            const DesignedLayout d = ScaledDesignedLayout(kWineTemplate, dpi);
            const auto all = [&](int w, int h) {
                std::vector<Placement> out = Placements(w, h, dpi);
                const auto more = LayoutMoreKindButtons(w, h, dpi);
                for (int i = 0; i < kinds - 5; ++i)
                    out.push_back(
                        {more[i].id, more[i].x, more[i].y, more[i].width, more[i].height});
                for (const ControlPlacement& p :
                     LayoutAnchoredControls(d, {w, h}, ClientFor(d, w, h), kinds))
                    out.push_back({p.id, p.x, p.y, p.width, p.height});
                return out;
            };
            for (int w = MinimumWindowWidth(d); w <= ScaledForDpi(1200, dpi); w += 23)
                for (int h = MinimumWindowHeight(dpi, kinds); h <= ScaledForDpi(1100, dpi);
                     h += 13) {
                    const std::vector<Placement> placed = all(w, h);
                    const PixelSize client = ClientFor(d, w, h);
                    for (size_t i = 0; i < placed.size(); ++i) {
                        const Placement& a = placed[i];
                        ASSERT_TRUE(a.width > 0 && a.height > 0 && a.x >= 0 && a.y >= 0 &&
                                    a.x + a.width <= client.width &&
                                    a.y + a.height <= client.height)
                            << a.id << " at " << w << "x" << h << " " << dpi << " dpi";
                        for (size_t j = 0; j < i; ++j) {
                            const Placement& b = placed[j];
                            ASSERT_FALSE(a.x < b.x + b.width && b.x < a.x + a.width &&
                                         a.y < b.y + b.height && b.y < a.y + a.height)
                                << a.id << " overlaps " << b.id << " at " << w << "x" << h;
                        }
                    }
                }
            const int h = HeightKeepingTheColumnsOrder(d, kinds);
            const std::vector<Placement> grown = all(d.outer.width, h);
            const Placement& picture = grown[grown.size() - 4];
            const Placement& web = grown[grown.size() - 3];
            const Placement& move = grown[8];
            const Placement& last = grown[10 + kinds - 6];
            EXPECT_GE(picture.y, last.y + last.height + ScaledForDpi(3, dpi));
            EXPECT_EQ(web.y, picture.y + picture.height + ScaledForDpi(1, dpi));
            EXPECT_LE(web.y + web.height + ScaledForDpi(4, dpi), move.y) << kinds << " " << dpi;
        }
    }
    // UT2004's five at 100 %: the template's height keeps the order already.
    EXPECT_LE(HeightKeepingTheColumnsOrder(kWineTemplate), kWineTemplate.outer.height);
}

TEST(WindowLayout, MinimumWidthKeepsTheCreditLineUnderTheList) {
    // The list ends 150 pixels short of the outer right edge; the credit line at 218.
    EXPECT_EQ(MinimumWindowWidth(kWineTemplate), 368);
    EXPECT_EQ(MinimumWindowWidth(kTallFrameTemplate), 368);
    // A credit line wider than the designed list never makes the designed width too small.
    DesignedLayout wide = kWineTemplate;
    wide.creditLine.width = 400;
    EXPECT_EQ(MinimumWindowWidth(wide), 543);
}

TEST(WindowLayout, CentresTheMinimizedIcon) {
    const IconPosition p = MinimizedIconPosition(100, 50, 32, 32);
    EXPECT_EQ(p.x, 34);
    EXPECT_EQ(p.y, 9);
    // Truncation toward zero when the client is smaller than the icon.
    const IconPosition small = MinimizedIconPosition(20, 0, 32, 32);
    EXPECT_EQ(small.x, -5);
    EXPECT_EQ(small.y, -15);
}

}  // namespace
