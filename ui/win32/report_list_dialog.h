#pragma once

#include <string>
#include <vector>

#include "platform/win32/dialog.h"
#include "platform/win32/message_map.h"

// A report window over the template IDD_PACKAGE_REPORT: a list view of rows whose cells the
// subclass gives, sorted on a column click, a summary line, Copy for the tab-separated text,
// and Close; it can be resized, and the list takes what it gains.
class ReportListDialog : public Dialog {
  public:
    struct Column {
        const char* title;
        int width;  // pixels at the template's size, until the rows fit it
        bool rightAligned;
    };

  protected:
    explicit ReportListDialog(std::vector<Column> columns);

    BOOL OnInitDialog() override;
    std::optional<INT_PTR> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    virtual size_t RowCount() const = 0;
    virtual std::string CellText(size_t row, int column) const = 0;
    // Sorts the rows on a column, keeping the order of equal ones.
    virtual void SortOn(int column, bool ascending) = 0;
    virtual std::string CopyText() const = 0;
    // A row double-clicked, or Enter on it; most reports have nothing more to say.
    virtual void OnRowActivated(size_t row) { (void)row; }

    // The rows are ready: the list shows them, each column fits its cells, Copy is enabled.
    void ShowRows();
    // The summary under the list, wrapped to its width at every size.
    void SetSummary(std::string text);

  private:
    void OnNotify(WPARAM, LPARAM header);
    void OnCopy();
    void OnSize(UINT type, int width, int height);
    void OnGetMinMaxInfo(MINMAXINFO* info);
    void OnDrawItem(WPARAM id, LPARAM item);
    // Each column as wide as its widest cell or its title.
    void FitColumns();
    struct WrappedSummary {
        std::vector<std::string> lines;
        int lineHeight = 0;
        int height = 0;  // in pixels
    };
    WrappedSummary WrapSummary(int width) const;

    static const MessageMapEntry<ReportListDialog> kMessageMap[];

    std::vector<Column> columns_;
    // The template's client size and outer size, from which the controls follow a resize.
    SIZE designedClient_{};
    SIZE designedOuter_{};
    std::vector<RECT> designed_;  // the controls that follow, as the template placed them
    int sortColumn_ = -1;
    bool sortAscending_ = true;
    std::wstring cell_;  // the text of the cell the list view asked for last
    std::string summary_;
    WrappedSummary wrapped_;  // as drawn at the summary's width
};
