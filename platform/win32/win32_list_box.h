#pragma once

#include <string>
#include <vector>

#include "platform/list_box.h"
#include "platform/win32/dialog_control.h"

// The main window's list control, driven by the wide list box messages: rows are UTF-8 here
// and UTF-16 in the control.
class Win32ListBox : public ListBox, public DialogControl {
  public:
    int GetCount() override;
    void DeleteString(int row) override;
    void AddString(const std::string& text) override;
    int GetSel(int row) override;
    void SetSel(bool select, int row) override;
    void SetSelRange(bool select, int first, int last) override;
    void DeleteAll() override;
    void DeleteRows(const std::vector<int>& ascendingRows) override;
    void BeginUpdate(size_t rows) override;
    void EndUpdate() override;

  private:
    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0);
    void HoldRedraw(bool hold);
    void RebuildWithout(const std::vector<int>& ascendingRows);
    // The horizontal scroll bar reaches the end of the widest row: the longest rows by
    // character count are noted as they are added, and measured once a fill ends.
    void NoteWidth(const std::wstring& text);
    void UpdateExtent();

    std::vector<std::wstring> longest_;
    bool updating_ = false;
    bool rowsChanged_ = false;  // since the extent was last set
};
