#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "cache/cache_table.h"
#include "packages/package_survey.h"
#include "platform/win32/dialog.h"
#include "platform/win32/message_map.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_file_inspector.h"
#include "platform/win32/win32_file_system.h"

// The survey of the cache against the installed game, run on a worker thread while a
// progress bar fills. As the report (Tools > Check Installed Packages) it then lists every row,
// sorts on a column click and copies the report as tab-separated text; for the selections it
// closes as soon as the survey is done. Closing it stops the survey. Nothing here changes a
// file.
class PackageReportDialog : public Dialog {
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

  private:
    static DWORD WINAPI Work(void* self);
    static bool Progress(void* self, int done, int total);
    void StopWork();

    void OnProgress(WPARAM done, LPARAM total);
    void OnSurveyDone(WPARAM, LPARAM);
    void OnNotify(WPARAM, LPARAM header);
    void OnCopy();
    void OnSize(UINT type, int width, int height);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    // Each column as wide as its widest cell or its title.
    void FitColumns();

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
    // The template's client size and outer size, from which the controls follow a resize.
    SIZE designedClient_{};
    SIZE designedOuter_{};
    std::vector<RECT> designed_;  // the controls that follow, as the template placed them
    bool finished_ = false;
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    std::wstring cell_;  // the text of the cell the list view asked for last
};
