#pragma once

#include "platform/user_interface.h"
#include "platform/win32/export_progress_window.h"

class Dialog;

// Message boxes, the wait cursor and the label of the main window.
class Win32UserInterface : public UserInterface {
  public:
    // `labelId`: the control that shows the game folder; `listId`: the list, which shows the
    // hint as its window text while it is empty.
    // `progress`: the template of the progress window of long commands.
    Win32UserInterface(Dialog& mainWindow, int labelId, int listId,
                       const ProgressTemplate& progress)
        : window_(mainWindow), labelId_(labelId), listId_(listId), progress_(progress) {}

    int ShowMessage(const std::string& text, const char* caption, BoxStyle style) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetGameFolderLabel(const std::string& text) override;
    void SetListHint(const std::string& text) override;
    std::unique_ptr<ExportProgress> ShowProgress(const std::string& caption, int items) override;
    bool UpdateData(bool saveAndValidate) override;

  private:
    Dialog& window_;
    int labelId_;
    int listId_;
    ProgressTemplate progress_;
};
