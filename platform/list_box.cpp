#include "platform/list_box.h"

void ListBox::DeleteAll() {
    while (GetCount() > 0) DeleteString(0);
}

void ListBox::DeleteRows(const std::vector<int>& ascendingRows) {
    int removed = 0;
    for (int row : ascendingRows) DeleteString(row - removed++);
}
