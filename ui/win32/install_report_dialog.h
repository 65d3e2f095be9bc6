#pragma once

#include "commands/install_packages.h"
#include "ui/win32/report_list_dialog.h"

// What became of each file of File > Install Packages: a row each, a summary line, and Copy
// for the tab-separated text. It only shows; the installs are done.
class InstallReportDialog : public ReportListDialog {
  public:
    explicit InstallReportDialog(InstallReport report);

  protected:
    BOOL OnInitDialog() override;
    size_t RowCount() const override { return report_.rows.size(); }
    std::string CellText(size_t row, int column) const override;
    void SortOn(int column, bool ascending) override;
    std::string CopyText() const override;

  private:
    InstallReport report_;
};
