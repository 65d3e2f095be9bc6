#include <gtest/gtest.h>

#include "commands/selection_commands.h"
#include "platform/host/host_list_box.h"
#include "ui/window_layout.h"

namespace {

class SelectionTest : public ::testing::Test {
  protected:
    // Rows: 0 map, 1 map, 2 texture, 3 code, 4 upper-case map, 5 music, 6 "Sprint", 7 mesh,
    //       8 sound, 9 localisation.
    void SetUp() override {
        for (const char* name : {"DM-A.ut2", "DM-B.ut2", "T.utx", "C.u", "DM-C.UT2", "M.ogg",
                                 "Sprint", "S.usx", "S.uax", "L.int"}) {
            table.AddEntry("G", name);
            list.AddString(name);
        }
    }
    void Select(const std::vector<int>& rows) {
        for (int row : rows) list.SetSel(true, row);
    }
    CacheTable table;
    HostListBox list;
};

TEST_F(SelectionTest, AllAndNone) {
    SelectAll(table, list);
    EXPECT_EQ(list.selectedRows().size(), 10u);
    SelectNone(table, list);
    EXPECT_TRUE(list.selectedRows().empty());
}

TEST_F(SelectionTest, TogglesFlipOnlyTheirKind) {
    struct Case {
        std::vector<int> before;
        const char* folder;
        std::vector<int> after;
    };
    const std::vector<Case> cases{
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Maps", {2, 3, 4, 5, 6, 7, 8, 9}},  // all, then Maps
        {{}, "Maps", {0, 1}},                                                // none, then Maps
        {{1, 2}, "Maps", {0, 2}},       // some maps selected, some not
        {{}, "System", {3, 6, 9}},      // names ending in u or int
        {{5}, "StaticMeshes", {5, 7}},  // music keeps its selection
        {{}, "Sounds", {8}},
        {{}, "Textures", {2}},
    };
    for (const Case& c : cases) {
        SelectNone(table, list);
        Select(c.before);
        ToggleCategory(table, list, c.folder);
        EXPECT_EQ(list.selectedRows(), c.after) << c.folder;
        ToggleCategory(table, list, c.folder);  // twice gives back the selection
        EXPECT_EQ(list.selectedRows(), c.before) << c.folder;
    }
}

// Rows are judged by the table's file name, not by the row's text.
TEST_F(SelectionTest, TogglesJudgeTheTable) {
    CacheTable other;
    for (int i = 0; i < 10; ++i) other.AddEntry("G", i == 2 ? "X.ut2" : "X.none");
    ToggleCategory(other, list, "Maps");
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{2}));
}

TEST(Selection, AnEmptyTableSendsNothing) {
    HostListBox list;
    CacheTable table;
    SelectAll(table, list);
    SelectNone(table, list);
    ToggleCategory(table, list, "Maps");
    EXPECT_EQ(list.messagesSent(), 0);
}

TEST(HostListBox, DeleteRowsEqualsDeletingOneByOne) {
    for (const std::vector<int>& rows :
         std::vector<std::vector<int>>{{}, {0}, {4}, {1, 3}, {0, 1, 2, 3, 4}}) {
        HostListBox fast, slow;
        for (ListBox* list : {static_cast<ListBox*>(&fast), static_cast<ListBox*>(&slow)}) {
            for (const char* text : {"a", "b", "c", "d", "e"}) list->AddString(text);
            list->SetSel(true, 1);
            list->SetSel(true, 4);
        }
        fast.DeleteRows(rows);
        slow.ListBox::DeleteRows(rows);
        EXPECT_EQ(fast.texts(), slow.texts());
        EXPECT_EQ(fast.selectedRows(), slow.selectedRows());
    }
}

struct Placement {
    int id, x, y, width, height;
};

std::vector<Placement> Placements(int w, int h) {
    std::vector<Placement> out;
    for (const ControlPlacement& p : LayoutControls(w, h))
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
