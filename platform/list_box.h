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

    // Bulk work on many rows. Each has the effect of the single-row calls above; an
    // implementation may do it faster (LB_RESETCONTENT, LB_INITSTORAGE, held redraw).
    virtual void DeleteAll();
    // Deletes the rows at these indices of the list as it is now (ascending, no repeats),
    // as if each went by DeleteString in turn; the other rows keep text and selection.
    virtual void DeleteRows(const std::vector<int>& ascendingRows);
    // Brackets a long run of AddString: storage for `rows` more rows, drawing held until
    // EndFill. May be called again within a fill to reserve more. A caller that shows a box
    // in between ends the fill first, so that the rows read so far show.
    virtual void BeginFill(size_t rows) { (void)rows; }
    virtual void EndFill() {}
};
