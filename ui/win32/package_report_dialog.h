#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "cache/cache_table.h"
#include "packages/package_survey.h"
#include "platform/win32/message_map.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_file_inspector.h"
#include "platform/win32/win32_file_system.h"
#include "ui/win32/report_list_dialog.h"

// The survey of the cache against the installed game, run on a worker thread while a
// progress bar fills. As the report (Tools > Check Installed Packages) it then lists every row,
// sorts on a column click and copies the report as tab-separated text; for the selections it
// closes as soon as the survey is done. Closing it stops the survey. Nothing here changes a
// file.
class PackageReportDialog : public ReportListDialog {
  public:
    enum class Mode { Report, SurveyOnly };

    // The table must not change while the dialog is up: the main window is disabled under it.
    PackageReportDialog(const CacheTable& table, std::string gameFolder, Mode mode);
    ~PackageReportDialog() override;

    // The rows of a survey that ran to its end; empty when it was stopped.
    const std::vector<SurveyRow>& rows() const { return rows_; }
    bool finished() const { return finished_; }

  protected:
    BOOL OnInitDialog() override;
    void OnCancel() override;
    std::optional<INT_PTR> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    size_t RowCount() const override { return rows_.size(); }
    std::string CellText(size_t row, int column) const override;
    void SortOn(int column, bool ascending) override;
    std::string CopyText() const override;

  private:
    static DWORD WINAPI Work(void* self);
    static bool Progress(void* self, int done, int total);
    void StopWork();

    void OnProgress(WPARAM done, LPARAM total);
    void OnSurveyDone(WPARAM, LPARAM);

    static const MessageMapEntry<PackageReportDialog> kMessageMap[];

    const CacheTable& table_;
    std::string gameFolder_;
    Mode mode_;
    Win32FileSystem files_;
    Win32FileInspector inspector_;
    ScopedHandle worker_;
    std::atomic<bool> stop_{false};
    // The worker's until it says it is done; apart from rows_, which a column click may sort
    // while the worker still runs.
    std::vector<SurveyRow> working_;
    std::vector<SurveyRow> rows_;
    bool finished_ = false;
};
