#include "ui/win32/package_report_dialog.h"

// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <cstring>

#include "packages/survey_report.h"
#include "platform/win32/application_name.h"
#include "platform/win32/clipboard.h"
#include "platform/win32/wide_text.h"
#include "res/resource.h"

namespace {

constexpr UINT kProgressMessage = WM_APP + 10;
constexpr UINT kDoneMessage = WM_APP + 11;
// Column widths in pixels, for the template's 440-unit width at the dialog font.
constexpr int kColumnWidths[kSurveyColumns] = {170, 80, 70, 150, 300};

}  // namespace

const MessageMapEntry<PackageReportDialog> PackageReportDialog::kMessageMap[] = {
    {kProgressMessage, 0, 0, &PackageReportDialog::OnProgress},
    {kDoneMessage, 0, 0, &PackageReportDialog::OnSurveyDone},
    {WM_NOTIFY, 0, 0, &PackageReportDialog::OnNotify},
    {WM_COMMAND, IDC_REPORT_COPY, BN_CLICKED, &PackageReportDialog::OnCopy},
    {WM_SIZE, 0, 0, &PackageReportDialog::OnSize},
    {WM_GETMINMAXINFO, 0, 0, &PackageReportDialog::OnGetMinMaxInfo},
};

PackageReportDialog::PackageReportDialog(const CacheTable& table, std::string gameFolder, Mode mode)
    : Dialog(IDD_PACKAGE_REPORT), table_(table), gameFolder_(std::move(gameFolder)), mode_(mode) {}

PackageReportDialog::~PackageReportDialog() {
    StopWork();
}

std::optional<INT_PTR> PackageReportDialog::HandleMessage(UINT message, WPARAM wParam,
                                                          LPARAM lParam) {
    return DispatchMessageMap(*this, kMessageMap, message, wParam, lParam);
}

BOOL PackageReportDialog::OnInitDialog() {
    Dialog::OnInitDialog();
    RECT client, outer;
    GetClientRect(hwnd(), &client);
    GetWindowRect(hwnd(), &outer);
    designedClient_ = {client.right, client.bottom};
    designedOuter_ = {outer.right - outer.left, outer.bottom - outer.top};
    const HWND list = GetDlgItem(hwnd(), IDC_REPORT_LIST);
    SendMessageW(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
                 LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES | LVS_EX_DOUBLEBUFFER);
    for (int c = 0; c < kSurveyColumns; ++c) {
        const std::wstring title = WideOf(ColumnTitle(static_cast<SurveyColumn>(c)));
        LVCOLUMNW column{};
        column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
        column.fmt =
            static_cast<SurveyColumn>(c) == SurveyColumn::Size ? LVCFMT_RIGHT : LVCFMT_LEFT;
        column.cx = kColumnWidths[c];
        column.pszText = const_cast<wchar_t*>(title.c_str());
        SendMessageW(list, LVM_INSERTCOLUMNW, static_cast<WPARAM>(c),
                     reinterpret_cast<LPARAM>(&column));
    }
    if (mode_ == Mode::SurveyOnly) SetWindowTextW(hwnd(), L"Checking Installed Packages...");
    EnableWindow(GetDlgItem(hwnd(), IDC_REPORT_COPY), FALSE);
    SetDlgItemTextW(
        hwnd(), IDC_REPORT_SUMMARY,
        WideOf("Reading the headers of " + std::to_string(table_.count()) + " packages...")
            .c_str());
    SendDlgItemMessageW(hwnd(), IDC_REPORT_PROGRESS, PBM_SETRANGE32, 0,
                        table_.count() > 0 ? table_.count() : 1);

    DWORD id = 0;
    worker_ = ScopedHandle(CreateThread(nullptr, 0, &PackageReportDialog::Work, this, 0, &id));
    if (!worker_.valid()) {
        MessageBoxW(hwnd(), L"The package survey could not be started.",
                    WideOf(ApplicationName()).c_str(), MB_OK | MB_ICONHAND);
        EndDialog(IDCANCEL);
    }
    return TRUE;
}

DWORD WINAPI PackageReportDialog::Work(void* self) {
    auto* dialog = static_cast<PackageReportDialog*>(self);
    // Nothing may leave a thread's function: a failure ends the survey unfinished.
    try {
        SurveySources sources{dialog->files_, dialog->inspector_};
        dialog->working_ =
            SurveyCache(sources, dialog->gameFolder_, dialog->table_, &Progress, dialog);
    } catch (...) {
        dialog->working_.clear();
        dialog->stop_ = true;
    }
    PostMessageW(dialog->hwnd(), kDoneMessage, dialog->stop_ ? 0 : 1, 0);
    return 0;
}

bool PackageReportDialog::Progress(void* self, int done, int total) {
    auto* dialog = static_cast<PackageReportDialog*>(self);
    // A message every half per cent keeps the queue short on a huge cache.
    const int step = total / 200 + 1;
    if (done % step == 0 || done == total)
        PostMessageW(dialog->hwnd(), kProgressMessage, static_cast<WPARAM>(done), total);
    return !dialog->stop_;
}

void PackageReportDialog::StopWork() {
    if (!worker_.valid()) return;
    stop_ = true;
    WaitForSingleObject(worker_.get(), INFINITE);
    worker_.Close();
}

void PackageReportDialog::OnCancel() {
    StopWork();
    Dialog::OnCancel();
}

void PackageReportDialog::OnProgress(WPARAM done, LPARAM total) {
    SendDlgItemMessageW(hwnd(), IDC_REPORT_PROGRESS, PBM_SETPOS, done, 0);
    SetDlgItemTextW(hwnd(), IDC_REPORT_SUMMARY,
                    WideOf("Reading package headers: " + std::to_string(done) + " of " +
                           std::to_string(total) + "...")
                        .c_str());
}

void PackageReportDialog::OnSurveyDone(WPARAM completed, LPARAM) {
    StopWork();  // the thread has posted its last word; this only waits for it to end
    if (!completed) {
        EndDialog(IDCANCEL);
        return;
    }
    rows_ = std::move(working_);
    finished_ = true;
    if (mode_ == Mode::SurveyOnly) {
        EndDialog(IDOK);
        return;
    }
    SendDlgItemMessageW(hwnd(), IDC_REPORT_PROGRESS, PBM_SETPOS, table_.count(), 0);
    SetDlgItemTextW(hwnd(), IDC_REPORT_SUMMARY, WideOf(SummaryLine(rows_)).c_str());
    SendDlgItemMessageW(hwnd(), IDC_REPORT_LIST, LVM_SETITEMCOUNT, rows_.size(), 0);
    FitColumns();
    EnableWindow(GetDlgItem(hwnd(), IDC_REPORT_COPY), TRUE);
}

void PackageReportDialog::FitColumns() {
    const HWND list = GetDlgItem(hwnd(), IDC_REPORT_LIST);
    constexpr int kPadding = 16;  // the cell's margins and the header's sort mark
    // A 300-character name would push every other column out of sight: no column takes more
    // than half the list's width; the rest of such a cell is cut.
    RECT client;
    GetClientRect(list, &client);
    const int widestColumn = (client.right - client.left) / 2;
    for (int c = 0; c < kSurveyColumns; ++c) {
        const SurveyColumn column = static_cast<SurveyColumn>(c);
        // In a proportional font the widest cell is among the longest few.
        std::vector<std::string> longest{ColumnTitle(column)};
        for (const SurveyRow& row : rows_) {
            std::string text = CellText(row, column);
            if (longest.size() >= 8 && text.size() <= longest.back().size()) continue;
            auto at = longest.begin();
            while (at != longest.end() && at->size() >= text.size()) ++at;
            longest.insert(at, std::move(text));
            if (longest.size() > 8) longest.pop_back();
        }
        int widest = 0;
        for (const std::string& text : longest) {
            const int width = static_cast<int>(SendMessageW(
                list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(WideOf(text).c_str())));
            widest = width > widest ? width : widest;
        }
        const int width = widest + kPadding;
        SendMessageW(list, LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(c),
                     width < widestColumn ? width : widestColumn);
    }
}

// The list takes what the window gains; the summary and the bar follow the bottom edge and
// the width, the buttons the bottom right corner.
void PackageReportDialog::OnSize(UINT type, int width, int height) {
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
        {IDC_REPORT_PROGRESS, false, false},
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

void PackageReportDialog::OnGetMinMaxInfo(MINMAXINFO* info) {
    if (designedOuter_.cx == 0) return;
    info->ptMinTrackSize.x = designedOuter_.cx;
    info->ptMinTrackSize.y = designedOuter_.cy;
}

void PackageReportDialog::OnNotify(WPARAM, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->idFrom != IDC_REPORT_LIST) return;
    // The list view asks in UTF-16: the dialog is a Unicode window.
    if (header->code == LVN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMLVDISPINFOW*>(lParam);
        LVITEMW& item = info->item;
        if (!(item.mask & LVIF_TEXT) || item.iItem < 0 ||
            static_cast<size_t>(item.iItem) >= rows_.size() || item.cchTextMax <= 0)
            return;
        cell_ = WideOf(CellText(rows_[static_cast<size_t>(item.iItem)],
                                static_cast<SurveyColumn>(item.iSubItem)));
        const size_t room = static_cast<size_t>(item.cchTextMax) - 1;
        const size_t length = cell_.size() < room ? cell_.size() : room;
        std::memcpy(item.pszText, cell_.data(), length * sizeof(wchar_t));
        item.pszText[length] = L'\0';
    } else if (header->code == LVN_COLUMNCLICK) {
        const int column = reinterpret_cast<const NMLISTVIEW*>(lParam)->iSubItem;
        sortAscending_ = column == sortColumn_ ? !sortAscending_ : true;
        sortColumn_ = column;
        SortRows(rows_, static_cast<SurveyColumn>(column), sortAscending_);
        InvalidateRect(GetDlgItem(hwnd(), IDC_REPORT_LIST), nullptr, TRUE);
    }
}

void PackageReportDialog::OnCopy() {
    if (!CopyTextToClipboard(hwnd(), ReportText(rows_)))
        MessageBoxW(hwnd(), L"The report could not be put on the clipboard.",
                    WideOf(ApplicationName()).c_str(), MB_OK | MB_ICONHAND);
}
