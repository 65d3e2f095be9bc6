#include "tests/model/model_list_box.h"

#include <stdexcept>

#include "util/erase_at_indices.h"

int ModelListBox::GetCount() {
    ++messages_;
    return static_cast<int>(rows_.size());
}

void ModelListBox::DeleteString(int row) {
    ++messages_;
    if (row >= 0 && row < static_cast<int>(rows_.size())) rows_.erase(rows_.begin() + row);
}

void ModelListBox::AddString(const std::string& text) {
    ++messages_;
    rows_.push_back(Row{text, false});
}

int ModelListBox::GetSel(int row) {
    ++messages_;
    if (row < 0 || row >= static_cast<int>(rows_.size())) return kError;
    return rows_[static_cast<size_t>(row)].selected ? 1 : 0;
}

void ModelListBox::SetSel(bool select, int row) {
    ++messages_;
    if (row >= 0 && row < static_cast<int>(rows_.size()))
        rows_[static_cast<size_t>(row)].selected = select;
}

void ModelListBox::DeleteAll() {
    ++messages_;
    rows_.clear();
}

void ModelListBox::DeleteRows(const std::vector<int>& ascendingRows) {
    ++messages_;
    if (!EraseAtIndices(rows_, ascendingRows))
        throw std::logic_error("DeleteRows: row out of range");
}

void ModelListBox::BeginUpdate(size_t rows) {
    rows_.reserve(rows_.size() + rows);
    updating_ = true;
}

void ModelListBox::EndUpdate() {
    updating_ = false;
}

std::vector<std::string> ModelListBox::texts() const {
    std::vector<std::string> out;
    out.reserve(rows_.size());
    for (const Row& row : rows_) out.push_back(row.text);
    return out;
}

std::vector<int> ModelListBox::selectedRows() const {
    std::vector<int> out;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].selected) out.push_back(static_cast<int>(i));
    return out;
}
