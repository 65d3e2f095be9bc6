#include "cli/memory_list_box.h"

#include "util/erase_at_indices.h"

void MemoryListBox::DeleteString(int row) {
    if (row >= 0 && row < GetCount()) rows_.erase(rows_.begin() + row);
}

int MemoryListBox::GetSel(int row) {
    if (row < 0 || row >= GetCount()) return kError;
    return rows_[static_cast<size_t>(row)] ? 1 : 0;
}

void MemoryListBox::SetSel(bool select, int row) {
    if (row == -1) {
        rows_.assign(rows_.size(), select);
    } else if (row >= 0 && row < GetCount()) {
        rows_[static_cast<size_t>(row)] = select;
    }
}

void MemoryListBox::DeleteRows(const std::vector<int>& ascendingRows) {
    EraseAtIndices(rows_, ascendingRows);
}
