#include "ui/win32/install_report_dialog.h"

#include "commands/install_report.h"
#include "platform/win32/wide_text.h"
#include "res/resource.h"

namespace {

// Column widths in pixels, for the template's 440-unit width at the dialog font.
constexpr int kColumnWidths[kInstallColumns] = {200, 120, 240, 300};

std::vector<ReportListDialog::Column> InstallColumns() {
    std::vector<ReportListDialog::Column> columns;
    for (int c = 0; c < kInstallColumns; ++c)
        columns.push_back(
            {InstallColumnTitle(static_cast<InstallColumn>(c)), kColumnWidths[c], false});
    return columns;
}

}  // namespace

InstallReportDialog::InstallReportDialog(InstallReport report)
    : ReportListDialog(InstallColumns()), report_(std::move(report)) {}

BOOL InstallReportDialog::OnInitDialog() {
    ReportListDialog::OnInitDialog();
    SetWindowTextW(hwnd(), L"Installed Files");
    SetSummary(InstallSummaryLine(report_));
    ShowRows();
    return TRUE;
}

std::string InstallReportDialog::CellText(size_t row, int column) const {
    return InstallCellText(report_.rows[row], static_cast<InstallColumn>(column));
}

void InstallReportDialog::SortOn(int column, bool ascending) {
    SortInstallRows(report_.rows, static_cast<InstallColumn>(column), ascending);
}

std::string InstallReportDialog::CopyText() const {
    return InstallReportText(report_);
}
