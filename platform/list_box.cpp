#include "platform/list_box.h"

void ListBox::DeleteAll() {
    while (GetCount() > 0) DeleteString(0);
}

void ListBox::DeleteRows(const std::vector<int>& ascendingRows) {
    int removed = 0;
    for (int row : ascendingRows) DeleteString(row - removed++);
}

void ListBox::SetSelRange(bool select, int first, int last) {
    for (int row = first; row <= last; ++row) SetSel(select, row);
}

void SetSelection(ListBox& list, const std::vector<bool>& selected) {
    size_t runStart = 0;
    for (size_t i = 1; i <= selected.size(); ++i) {
        if (i < selected.size() && selected[i] == selected[runStart]) continue;
        list.SetSelRange(selected[runStart], static_cast<int>(runStart), static_cast<int>(i - 1));
        runStart = i;
    }
}
