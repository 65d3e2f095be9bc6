// The selection commands: All, None and the kind toggles over table and list.
#include <gtest/gtest.h>

#include "commands/selection_commands.h"
#include "tests/model/model_list_box.h"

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
    ModelListBox list;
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
        {{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "Maps", {2, 3, 5, 6, 7, 8, 9}},  // all, then Maps
        {{}, "Maps", {0, 1, 4}},                                          // none, then Maps
        {{1, 2}, "Maps", {0, 2, 4}},    // some maps selected, some not
        {{4}, "Maps", {0, 1}},          // the upper-case map is one of them
        {{}, "System", {3, 6, 9}},      // names ending in u or int
        {{5}, "StaticMeshes", {5, 7}},  // music keeps its selection
        {{}, "Sounds", {8}},
        {{}, "Textures", {2}},
    };
    for (const Case& c : cases) {
        SelectNone(table, list);
        Select(c.before);
        ToggleCategory(table, PackageClassifier::Classic(), list, c.folder);
        EXPECT_EQ(list.selectedRows(), c.after) << c.folder;
        ToggleCategory(table, PackageClassifier::Classic(), list,
                       c.folder);  // twice gives back the selection
        EXPECT_EQ(list.selectedRows(), c.before) << c.folder;
    }
}

// Rows are judged by the table's file name, not by the row's text.
TEST_F(SelectionTest, TogglesJudgeTheTable) {
    CacheTable other;
    for (int i = 0; i < 10; ++i) other.AddEntry("G", i == 2 ? "X.ut2" : "X.none");
    ToggleCategory(other, PackageClassifier::Classic(), list, "Maps");
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{2}));
}

TEST(Selection, AnEmptyTableSendsNothing) {
    ModelListBox list;
    CacheTable table;
    SelectAll(table, list);
    SelectNone(table, list);
    ToggleCategory(table, PackageClassifier::Classic(), list, "Maps");
    EXPECT_EQ(list.messagesSent(), 0);
}

}  // namespace
