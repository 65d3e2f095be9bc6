#pragma once

#include <string>
#include <vector>

// The main window's list control: unsorted, several rows selectable, rows counted from 0.
class ListBox {
  public:
    static constexpr int kError = -1;  // LB_ERR

    virtual ~ListBox() = default;

    virtual int GetCount() = 0;
    // The row goes; the rows below move up by one.
    virtual void DeleteString(int row) = 0;
    // A new last row with that text.
    virtual void AddString(const std::string& text) = 0;
    // Greater than 0 for a selected row, 0 for an unselected one, kError for a missing row.
    virtual int GetSel(int row) = 0;
    // That row's selection set; no other row changes.
    virtual void SetSel(bool select, int row) = 0;
    // The selection of rows first to last (first <= last) set; no other row changes. Unlike
    // SetSel, it leaves the caret and the scroll position alone.
    virtual void SetSelRange(bool select, int first, int last);

    // Bulk work on many rows. Each has the effect of the single-row calls above; an
    // implementation may do it faster (LB_RESETCONTENT, LB_INITSTORAGE, held redraw).
    virtual void DeleteAll();
    // Deletes the rows at these indices of the list as it is now (ascending, no repeats),
    // as if each went by DeleteString in turn; the other rows keep text and selection.
    virtual void DeleteRows(const std::vector<int>& ascendingRows);
    // Brackets a long run of changes to many rows: drawing is held until EndUpdate, and
    // storage for `rows` more rows is reserved for the AddString calls to come. May be called
    // again within a run to reserve more. A caller that shows a box in between ends the run
    // first, so that the rows show as they are.
    virtual void BeginUpdate(size_t rows) { (void)rows; }
    virtual void EndUpdate() {}
};

// Gives row i the selection selected[i], for rows 0 to selected.size() - 1, sending each run
// of rows of one state as one range.
void SetSelection(ListBox& list, const std::vector<bool>& selected);

// Holds the list's drawing for one scope, so that every return and throw releases it.
class ListUpdate {
  public:
    explicit ListUpdate(ListBox& list, size_t rows = 0) : list_(list) { list_.BeginUpdate(rows); }
    ~ListUpdate() { list_.EndUpdate(); }
    ListUpdate(const ListUpdate&) = delete;
    ListUpdate& operator=(const ListUpdate&) = delete;

  private:
    ListBox& list_;
};
