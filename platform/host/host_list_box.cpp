#include "platform/host/host_list_box.h"

#include <stdexcept>

#include "util/erase_at_indices.h"

int HostListBox::GetCount() {
    ++messages_;
    return static_cast<int>(rows_.size());
}

void HostListBox::DeleteString(int row) {
    ++messages_;
    if (row >= 0 && row < static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + row);
}

void HostListBox::AddString(const std::string& text) {
    ++messages_;
    rows_.push_back(Row{text, false});
}

int HostListBox::GetSel(int row) {
    ++messages_;
    if (row < 0 || row >= static_cast<int>(rows_.size())) return kError;
    return rows_[static_cast<size_t>(row)].selected ? 1 : 0;
}

void HostListBox::SetSel(bool select, int row) {
    ++messages_;
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        rows_[static_cast<size_t>(row)].selected = select;
}

void HostListBox::DeleteAll() {
    ++messages_;
    rows_.clear();
}

void HostListBox::DeleteRows(const std::vector<int>& ascendingRows) {
    ++messages_;
    if (!EraseAtIndices(rows_, ascendingRows))
        throw std::logic_error("DeleteRows: row out of range");
}

void HostListBox::BeginUpdate(size_t rows) {
    rows_.reserve(rows_.size() + rows);
    updating_ = true;
}

void HostListBox::EndUpdate() {
    updating_ = false;
}

std::vector<std::string> HostListBox::texts() const {
    std::vector<std::string> out;
    out.reserve(rows_.size());
    for (const Row& row : rows_) out.push_back(row.text);
    return out;
}

std::vector<int> HostListBox::selectedRows() const {
    std::vector<int> out;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].selected) out.push_back(static_cast<int>(i));
    return out;
}
