// The host list box, the model of the window's list that the commands are tested on.
#include <gtest/gtest.h>

#include "tests/model/model_list_box.h"

namespace {

TEST(ModelListBox, DeleteRowsEqualsDeletingOneByOne) {
    for (const std::vector<int>& rows :
         std::vector<std::vector<int>>{{}, {0}, {4}, {1, 3}, {0, 1, 2, 3, 4}}) {
        ModelListBox fast, slow;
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

}  // namespace
