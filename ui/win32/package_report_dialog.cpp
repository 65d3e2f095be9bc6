#include "ui/win32/package_report_dialog.h"

// commctrl.h needs windows.h first.
#include <commctrl.h>

#include "packages/survey_report.h"
#include "platform/win32/application_name.h"
#include "platform/win32/wide_text.h"
#include "res/resource.h"

namespace {

constexpr UINT kProgressMessage = WM_APP + 10;
constexpr UINT kDoneMessage = WM_APP + 11;
// Column widths in pixels, for the template's 440-unit width at the dialog font.
constexpr int kColumnWidths[kSurveyColumns] = {170, 80, 70, 150, 300};

std::vector<ReportListDialog::Column> SurveyColumns() {
    std::vector<ReportListDialog::Column> columns;
    for (int c = 0; c < kSurveyColumns; ++c) {
        const auto column = static_cast<SurveyColumn>(c);
        columns.push_back({ColumnTitle(column), kColumnWidths[c], column == SurveyColumn::Size});
    }
    return columns;
}

}  // namespace

const MessageMapEntry<PackageReportDialog> PackageReportDialog::kMessageMap[] = {
    {kProgressMessage, 0, 0, &PackageReportDialog::OnProgress},
    {kDoneMessage, 0, 0, &PackageReportDialog::OnSurveyDone},
};

PackageReportDialog::PackageReportDialog(const CacheTable& table, std::string gameFolder, Mode mode)
    : ReportListDialog(SurveyColumns()),
      table_(table),
      gameFolder_(std::move(gameFolder)),
      mode_(mode) {}

PackageReportDialog::~PackageReportDialog() {
    StopWork();
}

std::optional<INT_PTR> PackageReportDialog::HandleMessage(UINT message, WPARAM wParam,
                                                          LPARAM lParam) {
    if (std::optional<INT_PTR> handled =
            DispatchMessageMap(*this, kMessageMap, message, wParam, lParam))
        return handled;
    return ReportListDialog::HandleMessage(message, wParam, lParam);
}

BOOL PackageReportDialog::OnInitDialog() {
    ReportListDialog::OnInitDialog();
    if (mode_ == Mode::SurveyOnly) SetWindowTextW(hwnd(), L"Checking Installed Packages...");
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
    ShowRows();
}

std::string PackageReportDialog::CellText(size_t row, int column) const {
    return ::CellText(rows_[row], static_cast<SurveyColumn>(column));
}

void PackageReportDialog::SortOn(int column, bool ascending) {
    SortRows(rows_, static_cast<SurveyColumn>(column), ascending);
}

std::string PackageReportDialog::CopyText() const {
    return ReportText(rows_);
}
