#pragma once

#include <functional>
#include <string>
#include <vector>

#include "packages/package_survey.h"
#include "ui/win32/report_list_dialog.h"

// Tools > Check Installed Packages: every row of a survey that ran to its end, sorted on a
// column click, and Copy for the tab-separated text; a row double-clicked shows every copy of
// its name the game can load (`copiesOf`). Nothing here changes a file.
class PackageReportDialog : public ReportListDialog {
  public:
    // `note`: a sentence after the summary (the game's purge setting), or empty.
    PackageReportDialog(std::vector<SurveyRow> rows, std::string note,
                        std::function<std::string(const std::string& name)> copiesOf);

  protected:
    BOOL OnInitDialog() override;
    size_t RowCount() const override { return rows_.size(); }
    std::string CellText(size_t row, int column) const override;
    void SortOn(int column, bool ascending) override;
    std::string CopyText() const override;
    void OnRowActivated(size_t row) override;

  private:
    std::vector<SurveyRow> rows_;
    std::string note_;
    std::function<std::string(const std::string& name)> copiesOf_;
};
