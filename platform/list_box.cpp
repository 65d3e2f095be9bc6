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
