#include "ui/win32/package_report_dialog.h"

#include "packages/survey_report.h"
#include "platform/win32/wide_text.h"
#include "res/resource.h"

namespace {

// Column widths in pixels, for the template's 440-unit width at the dialog font.
constexpr int kColumnWidths[kSurveyColumns] = {170, 80, 70, 150, 120, 300};

std::vector<ReportListDialog::Column> SurveyColumns() {
    std::vector<ReportListDialog::Column> columns;
    for (int c = 0; c < kSurveyColumns; ++c) {
        const auto column = static_cast<SurveyColumn>(c);
        columns.push_back({ColumnTitle(column), kColumnWidths[c], column == SurveyColumn::Size});
    }
    return columns;
}

}  // namespace

PackageReportDialog::PackageReportDialog(
    std::vector<SurveyRow> rows, std::string note,
    std::function<std::string(const std::string& name)> copiesOf)
    : ReportListDialog(SurveyColumns()),
      rows_(std::move(rows)),
      note_(std::move(note)),
      copiesOf_(std::move(copiesOf)) {}

BOOL PackageReportDialog::OnInitDialog() {
    ReportListDialog::OnInitDialog();
    SetSummary(SummaryLine(rows_) + (note_.empty() ? "" : " " + note_) +
               " Double-click a row for every copy of its name the game can load.");
    ShowRows();
    return TRUE;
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

void PackageReportDialog::OnRowActivated(size_t row) {
    if (!copiesOf_) return;
    const std::string& name = rows_[row].name;
    MessageBoxW(hwnd(), WideOf(copiesOf_(name)).c_str(), WideOf("Copies of " + name).c_str(),
                MB_OK | MB_ICONINFORMATION);
}
