#include "ui/win32/report_list_dialog.h"

#include "platform/win32/window_dpi.h"
#include "ui/window_layout.h"

// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <cstring>

#include "platform/win32/application_name.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/wide_text.h"
#include "res/resource.h"

const MessageMapEntry<ReportListDialog> ReportListDialog::kMessageMap[] = {
    {WM_NOTIFY, 0, 0, &ReportListDialog::OnNotify},
    {WM_COMMAND, IDC_REPORT_COPY, BN_CLICKED, &ReportListDialog::OnCopy},
    {WM_SIZE, 0, 0, &ReportListDialog::OnSize},
    {WM_GETMINMAXINFO, 0, 0, &ReportListDialog::OnGetMinMaxInfo},
};

ReportListDialog::ReportListDialog(std::vector<Column> columns)
    : Dialog(IDD_PACKAGE_REPORT), columns_(std::move(columns)) {}

std::optional<INT_PTR> ReportListDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    return DispatchMessageMap(*this, kMessageMap, message, wParam, lParam);
}

BOOL ReportListDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    RECT client, outer;
    GetClientRect(hwnd(), &client);
    GetWindowRect(hwnd(), &outer);
    designedClient_ = {client.right, client.bottom};
    designedOuter_ = {outer.right - outer.left, outer.bottom - outer.top};
    const HWND list = GetDlgItem(hwnd(), IDC_REPORT_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    for (size_t c = 0; c < columns_.size(); ++c) {
        const std::wstring title = WideOf(columns_[c].title);
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt = columns_[c].rightAligned ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = ScaledForDpi(columns_[c].width, WindowDpi(hwnd()));
        column.pszText = const_cast<wchar_t*>(title.c_str());
        SendMessageW(list, LVM_INSERTCOLUMNW, c, reinterpret_cast<LPARAM>(&column));
    }
    EnableWindow(GetDlgItem(hwnd(), IDC_REPORT_COPY), FALSE);
    return TRUE;
}

void ReportListDialog::ShowRows() {
    SendDlgItemMessageW(hwnd(), IDC_REPORT_LIST, LVM_SETITEMCOUNT, RowCount(), 0);
    FitColumns();
    EnableWindow(GetDlgItem(hwnd(), IDC_REPORT_COPY), TRUE);
}

void ReportListDialog::FitColumns() {
    const HWND list = GetDlgItem(hwnd(), IDC_REPORT_LIST);
    // The cell's margins and the header's sort mark, at the display's scale.
    const int padding = ScaledForDpi(16, WindowDpi(hwnd()));
    constexpr size_t kLongest = 8;
    // A 300-character name would push every other column out of sight: no column takes more
    // than half the list's width; the rest of such a cell is cut.
    RECT client;
    GetClientRect(list, &client);
    const int widestColumn = (client.right - client.left) / 2;
    for (size_t c = 0; c < columns_.size(); ++c) {
        // In a proportional font the widest cell is among the longest few.
        std::vector<std::string> longest{columns_[c].title};
        for (size_t row = 0; row < RowCount(); ++row) {
            std::string text = CellText(row, static_cast<int>(c));
            if (longest.size() >= kLongest && text.size() <= longest.back().size()) continue;
            auto at = longest.begin();
            while (at != longest.end() && at->size() >= text.size()) ++at;
            longest.insert(at, std::move(text));
            if (longest.size() > kLongest) longest.pop_back();
        }
        int widest = 0;
        for (const std::string& text : longest) {
            const int width = static_cast<int>(SendMessageW(
                list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(WideOf(text).c_str())));
            widest = width > widest ? width : widest;
        }
        const int width = widest + padding;
        SendMessageW(list, LVM_SETCOLUMNWIDTH, c, width < widestColumn ? width : widestColumn);
    }
}

// The list takes what the window gains; the summary follows the bottom edge and the width,
// the buttons the bottom right corner.
void ReportListDialog::OnSize(UINT type, int width, int height) {
    if (type == SIZE_MINIMIZED || designedClient_.cx == 0) return;
    const int dx = width - designedClient_.cx;
    const int dy = height - designedClient_.cy;
    struct Follow {
        int id;
        bool grows;  // in both directions; else moves down, and right for the buttons
        bool right;
    };
    const Follow follows[] = {
        {IDC_REPORT_LIST, true, false},
        {IDC_REPORT_SUMMARY, false, false},
        {IDC_REPORT_COPY, false, true},
        {IDCANCEL, false, true},
    };
    if (designed_.empty()) {
        for (const Follow& f : follows) {
            RECT r;
            GetWindowRect(GetDlgItem(hwnd(), f.id), &r);
            MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
            designed_.push_back(r);
        }
    }
    HDWP moves = BeginDeferWindowPos(static_cast<int>(std::size(follows)));
    for (size_t i = 0; i < std::size(follows) && moves; ++i) {
        const Follow& f = follows[i];
        RECT r = designed_[i];
        if (f.grows) {
            r.right += dx;
            r.bottom += dy;
        } else {
            OffsetRect(&r, f.right ? dx : 0, dy);
            if (!f.right) r.right += dx;
        }
        moves = DeferWindowPos(moves, GetDlgItem(hwnd(), f.id), nullptr, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves) EndDeferWindowPos(moves);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void ReportListDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
    if (designedOuter_.cx == 0) return;
    info->ptMinTrackSize.x = designedOuter_.cx;
    info->ptMinTrackSize.y = designedOuter_.cy;
}

void ReportListDialog::OnNotify(WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != IDC_REPORT_LIST) return;
    // The list view asks in UTF-16: the dialog is a Unicode window.
    if (header->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        LVITEMW& item = info->item;
        if (!(item.mask & LVIF_TEXT) || item.iItem < 0 ||
            static_cast<size_t>(item.iItem) >= RowCount() || item.cchTextMax <= 0)
            return;
        cell_ = WideOf(CellText(static_cast<size_t>(item.iItem), item.iSubItem));
        const size_t room = static_cast<size_t>(item.cchTextMax) - 1;
        const size_t length = cell_.size() < room ? cell_.size() : room;
        std::memcpy(item.pszText, cell_.data(), length * sizeof(wchar_t));
        item.pszText[length] = L'\0';
    } else if (header->code == LVN_COLUMNCLICK) {
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
        sortColumn_ = column;
        SortOn(column, sortAscending_);
        InvalidateRect(GetDlgItem(hwnd(), IDC_REPORT_LIST), nullptr, TRUE);
    }
}

void ReportListDialog::OnCopy() {
    if (!CopyTextToClipboard(hwnd(), CopyText()))
        MessageBoxW(hwnd(), L"The report could not be put on the clipboard.",
                    WideOf(ApplicationName()).c_str(), MB_OK | MB_ICONHAND);
}
