#pragma once

#include <string>
#include <vector>

#include "platform/list_box.h"

// A list control in memory with the contract of the real one, counting what it is sent.
class ModelListBox : public ListBox {
  public:
    struct Row {
        std::string text;
        bool selected = false;
    };

    int GetCount() override;
    void DeleteString(int row) override;
    void AddString(const std::string& text) override;
    int GetSel(int row) override;
    void SetSel(bool select, int row) override;
    void DeleteAll() override;
    void DeleteRows(const std::vector<int>& ascendingRows) override;
    void BeginUpdate(size_t rows) override;
    void EndUpdate() override;

    const std::vector<Row>& rows() const { return rows_; }
    std::vector<std::string> texts() const;
    std::vector<int> selectedRows() const;
    // Every message sent since construction.
    int messagesSent() const { return messages_; }
    bool updating() const { return updating_; }

  private:
    std::vector<Row> rows_;
    int messages_ = 0;
    bool updating_ = false;
};
