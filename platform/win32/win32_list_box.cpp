#include "platform/win32/win32_list_box.h"

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace {
// Below this many deletions, deleting row by row costs less than rebuilding the list.
constexpr size_t kRebuildThreshold = 32;
// Storage reserved per row ahead of a fill, in bytes of UTF-16: typical package names are
// shorter than 32 characters.
constexpr LPARAM kBytesPerRow = 64;
// Rows measured for the scroll bar's extent: in a proportional font the widest row is among
// the longest few.
constexpr size_t kMeasured = 16;
// Room after the widest text, for the row's own margins.
constexpr int kExtentMargin = 8;
}  // namespace

void Win32ListBox::NoteWidth(const std::wstring& text) {
    if (longest_.size() == kMeasured && text.size() <= longest_.back().size()) return;
    auto at = longest_.begin();
    while (at != longest_.end() && at->size() >= text.size()) ++at;
    longest_.insert(at, text);
    if (longest_.size() > kMeasured) longest_.pop_back();
}

void Win32ListBox::UpdateExtent() {
    int widest = 0;
    if (HDC dc = GetDC(hwnd())) {
        const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(Send(WM_GETFONT)));
        for (const std::wstring& text : longest_) {
            SIZE size{};
            if (GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size))
                widest = std::max<int>(widest, size.cx);
        }
        SelectObject(dc, old);
        ReleaseDC(hwnd(), dc);
    }
    Send(LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest > 0 ? widest + kExtentMargin : 0));
    rowsChanged_ = false;
}

LRESULT Win32ListBox::Send(UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessageW(hwnd(), message, wParam, lParam);
}

int Win32ListBox::GetCount() {
    return static_cast<int>(Send(LB_GETCOUNT));
}

void Win32ListBox::DeleteString(int row) {
    Send(LB_DELETESTRING, static_cast<WPARAM>(row));
}

void Win32ListBox::AddString(const std::string& text) {
    const std::wstring wide = WideOf(text);
    Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide.c_str()));
    NoteWidth(wide);
    rowsChanged_ = true;
    if (!updating_) UpdateExtent();
}

int Win32ListBox::GetSel(int row) {
    return static_cast<int>(Send(LB_GETSEL, static_cast<WPARAM>(row)));
}

void Win32ListBox::SetSel(bool select, int row) {
    Send(LB_SETSEL, select ? TRUE : FALSE, row);
}

// Selecting row by row scrolls each row into view, which costs a redraw per row; a range does
// not. LB_SELITEMRANGEEX deselects when its bounds come reversed, so one row goes by LB_SETSEL.
void Win32ListBox::SetSelRange(bool select, int first, int last) {
    if (first == last && !select)
        Send(LB_SETSEL, FALSE, first);
    else if (select)
        Send(LB_SELITEMRANGEEX, static_cast<WPARAM>(first), last);
    else
        Send(LB_SELITEMRANGEEX, static_cast<WPARAM>(last), first);
}

void Win32ListBox::DeleteAll() {
    Send(LB_RESETCONTENT);
    longest_.clear();
    rowsChanged_ = true;
    if (!updating_) UpdateExtent();
}

void Win32ListBox::HoldRedraw(bool hold) {
    Send(WM_SETREDRAW, hold ? FALSE : TRUE);
    if (!hold) InvalidateRect(hwnd(), nullptr, TRUE);
}

void Win32ListBox::BeginUpdate(size_t rows) {
    if (rows > 0)
        Send(LB_INITSTORAGE, static_cast<WPARAM>(rows), static_cast<LPARAM>(rows) * kBytesPerRow);
    updating_ = true;
    HoldRedraw(true);
}

void Win32ListBox::EndUpdate() {
    updating_ = false;
    // A change of selection alone leaves the rows, and their extent, as they were.
    if (rowsChanged_) UpdateExtent();
    HoldRedraw(false);
}

void Win32ListBox::DeleteRows(const std::vector<int>& ascendingRows) {
    if (ascendingRows.empty()) return;
    HoldRedraw(true);
    if (ascendingRows.size() < kRebuildThreshold) {
        // Each LB_DELETESTRING shifts the rows below it, so later indices move up by one.
        int removed = 0;
        for (int row : ascendingRows) DeleteString(row - removed++);
    } else {
        RebuildWithout(ascendingRows);
    }
    HoldRedraw(false);
}

// One pass instead of one shift of the whole list per deleted row.
void Win32ListBox::RebuildWithout(const std::vector<int>& ascendingRows) {
    struct Row {
        std::wstring text;
        bool selected;
    };
    const int count = GetCount();
    const int top = static_cast<int>(Send(LB_GETTOPINDEX));
    std::vector<Row> kept;
    kept.reserve(static_cast<size_t>(count));
    size_t next = 0;
    std::wstring text;
    for (int row = 0; row < count; ++row) {
        if (next < ascendingRows.size() && ascendingRows[next] == row) {
            ++next;
            continue;
        }
        const LRESULT length = Send(LB_GETTEXTLEN, static_cast<WPARAM>(row));
        text.assign(length > 0 ? static_cast<size_t>(length) : 0, L'\0');
        if (length > 0)
            Send(LB_GETTEXT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&text[0]));
        kept.push_back(Row{text, GetSel(row) > 0});
    }

    Send(LB_RESETCONTENT);
    Send(LB_INITSTORAGE, kept.size(), static_cast<LPARAM>(kept.size()) * kBytesPerRow);
    for (const Row& row : kept) Send(LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text.c_str()));
    for (size_t row = 0; row < kept.size(); ++row)
        if (kept[row].selected) SetSel(true, static_cast<int>(row));
    // Deleting row by row keeps the top index where it was, as far as the rows reach.
    Send(LB_SETTOPINDEX, static_cast<WPARAM>(top));
}
