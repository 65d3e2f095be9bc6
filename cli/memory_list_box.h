#pragma once

#include <string>
#include <vector>

#include "platform/list_box.h"

// The rows of the list without a window: what the commands select and remove.
class MemoryListBox : public ListBox {
  public:
    int GetCount() override { return static_cast<int>(rows_.size()); }
    void DeleteString(int row) override;
    void AddString(const std::string&) override { rows_.push_back(false); }
    int GetSel(int row) override;
    void SetSel(bool select, int row) override;
    void DeleteAll() override { rows_.clear(); }
    void DeleteRows(const std::vector<int>& ascendingRows) override;

  private:
    std::vector<bool> rows_;  // selected or not
};
