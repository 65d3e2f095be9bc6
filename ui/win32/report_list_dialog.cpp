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
#include "util/wrapped_lines.h"

const MessageMapEntry<ReportListDialog> ReportListDialog::kMessageMap[] = {
    {WM_NOTIFY, 0, 0, &ReportListDialog::OnNotify},
    {WM_COMMAND, IDC_REPORT_COPY, BN_CLICKED, &ReportListDialog::OnCopy},
    {WM_SIZE, 0, 0, &ReportListDialog::OnSize},
    {WM_GETMINMAXINFO, 0, 0, &ReportListDialog::OnGetMinMaxInfo},
    {WM_DRAWITEM, 0, 0, &ReportListDialog::OnDrawItem},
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
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER | LVS_EX_INFOTIP);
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

void ReportListDialog::SetSummary(std::string text) {
    summary_ = std::move(text);
    // The control holds the text as it is, for whoever reads it; it is drawn wrapped.
    SetDlgItemTextW(hwnd(), IDC_REPORT_SUMMARY, WideOf(summary_).c_str());
    RECT client;
    GetClientRect(hwnd(), &client);
    OnSize(SIZE_RESTORED, client.right, client.bottom);
}

// The summary's lines at this width, broken at blanks or after a path's separators, and how
// high they stand in the control's font.
ReportListDialog::WrappedSummary ReportListDialog::WrapSummary(int width) const {
    WrappedSummary wrapped;
    const HWND control = GetDlgItem(hwnd(), IDC_REPORT_SUMMARY);
    const HDC dc = GetDC(control);
    const HGDIOBJ old =
        SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    const auto measure = [dc](std::string_view piece) {
        const std::wstring wide = WideOf(std::string(piece));
        SIZE size{};
        GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    };
    const std::vector<std::string> lines = WrappedLines(summary_, width, measure);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(control, dc);
    wrapped.lines = lines;
    wrapped.lineHeight = metrics.tmHeight;
    wrapped.height = static_cast<int>(lines.size()) * metrics.tmHeight;
    return wrapped;
}

// The list takes what the window gains; the summary, as high as its lines, stands right above
// the buttons, which follow the bottom right corner, so no empty band is left between them.
void ReportListDialog::OnSize(UINT type, int width, int height) {
    if (type == SIZE_MINIMIZED || designedClient_.cx == 0) return;
    const int dx = width - designedClient_.cx;
    const int dy = height - designedClient_.cy;
    const int ids[] = {IDC_REPORT_LIST, IDC_REPORT_SUMMARY, IDC_REPORT_COPY, IDCANCEL};
    if (designed_.empty()) {
        for (int id : ids) {
            RECT r;
            GetWindowRect(GetDlgItem(hwnd(), id), &r);
            MapWindowPoints(nullptr, hwnd(), reinterpret_cast<POINT*>(&r), 2);
            designed_.push_back(r);
        }
    }
    RECT list = designed_[0], summary = designed_[1], copy = designed_[2], close = designed_[3];
    list.right += dx;
    list.bottom += dy;
    summary.right += dx;
    OffsetRect(&copy, dx, dy);
    OffsetRect(&close, dx, dy);
    const int gap = designed_[1].top - designed_[0].bottom;
    wrapped_ = WrapSummary(summary.right - summary.left);
    const WrappedSummary& wrapped = wrapped_;
    summary.bottom = copy.top - gap;
    summary.top = summary.bottom - wrapped.height;
    list.bottom = summary.top - gap;
    const RECT placed[] = {list, summary, copy, close};
    HDWP moves = BeginDeferWindowPos(static_cast<int>(std::size(ids)));
    for (size_t i = 0; i < std::size(ids) && moves; ++i) {
        const RECT& r = placed[i];
        moves = DeferWindowPos(moves, GetDlgItem(hwnd(), ids[i]), nullptr, r.left, r.top,
                               r.right - r.left, r.bottom - r.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (moves) EndDeferWindowPos(moves);
    InvalidateRect(hwnd(), nullptr, TRUE);
}

void ReportListDialog::OnDrawItem(WPARAM id, LPARAM item) {
    if (id != IDC_REPORT_SUMMARY) return;
    const auto* draw = reinterpret_cast<const DRAWITEMSTRUCT*>(item);
    FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(COLOR_BTNFACE));
    const HGDIOBJ old = SelectObject(
        draw->hDC, reinterpret_cast<HFONT>(SendMessageW(draw->hwndItem, WM_GETFONT, 0, 0)));
    SetBkMode(draw->hDC, TRANSPARENT);
    SetTextColor(draw->hDC, GetSysColor(COLOR_BTNTEXT));
    RECT line = draw->rcItem;
    for (const std::string& text : wrapped_.lines) {
        line.bottom = line.top + wrapped_.lineHeight;
        const std::wstring wide = WideOf(text);
        DrawTextW(draw->hDC, wide.c_str(), static_cast<int>(wide.size()), &line,
                  DT_LEFT | DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        line.top = line.bottom;
    }
    SelectObject(draw->hDC, old);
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
    } else if (header->code == LVN_GETINFOTIPW) {
        // A row's whole text on a tip, for a note or a name longer than its column shows.
        auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(lParam);
        if (tip->iItem < 0 || static_cast<size_t>(tip->iItem) >= RowCount() || tip->cchTextMax <= 0)
            return;
        std::string text;
        for (size_t c = 0; c < columns_.size(); ++c) {
            const std::string cell = CellText(static_cast<size_t>(tip->iItem), static_cast<int>(c));
            if (!cell.empty())
                text += (text.empty() ? "" : "\r\n") + std::string(columns_[c].title) + ": " + cell;
        }
        cell_ = WideOf(text);
        const size_t room = static_cast<size_t>(tip->cchTextMax) - 1;
        const size_t length = cell_.size() < room ? cell_.size() : room;
        std::memcpy(tip->pszText, cell_.data(), length * sizeof(wchar_t));
        tip->pszText[length] = L'\0';
    } else if (header->code == LVN_ITEMACTIVATE) {
        const int row = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
        if (row >= 0 && static_cast<size_t>(row) < RowCount())
            OnRowActivated(static_cast<size_t>(row));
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
