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

PackageReportDialog::PackageReportDialog(std::vector<SurveyRow> rows, std::string note)
    : ReportListDialog(SurveyColumns()), rows_(std::move(rows)), note_(std::move(note)) {}

BOOL PackageReportDialog::OnInitDialog() {
    ReportListDialog::OnInitDialog();
    SetSummary(SummaryLine(rows_) + (note_.empty() ? "" : " " + note_));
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
