#pragma once

#include <functional>

#include "platform/user_interface.h"

class Dialog;

// Message boxes, the wait cursor and the label of the main window.
class Win32UserInterface : public UserInterface {
  public:
    // `labelId`: the control that shows the game folder; `listId`: the list, which shows the
    // hint as its window text while it is empty.
    // Shows the progress window of a long command, with its caption, for this many items;
    // the window is the main window's own, so the dialog hands it in.
    using ProgressWindow =
        std::function<std::unique_ptr<WorkProgress>(const std::string& caption, int items)>;

    Win32UserInterface(Dialog& mainWindow, int labelId, int listId, ProgressWindow progress)
        : window_(mainWindow), labelId_(labelId), listId_(listId), progress_(std::move(progress)) {}

    int ShowMessage(const std::string& text, const char* caption, BoxStyle style) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetGameFolderLabel(const std::string& text) override;
    void SetGameName(const std::string& name) override;
    void SetKindButtons(const std::vector<KindButton>& buttons) override {
        if (kindButtons_) kindButtons_(buttons);
    }
    // The main window shows the kind buttons itself: its handlers toggle what each names.
    void OnKindButtons(std::function<void(const std::vector<KindButton>&)> show) {
        kindButtons_ = std::move(show);
    }
    void SetListHint(const std::string& text) override;
    std::unique_ptr<WorkProgress> ShowProgress(const std::string& caption, int items) override;
    bool UpdateData(bool saveAndValidate) override;

  private:
    Dialog& window_;
    int labelId_;
    int listId_;
    ProgressWindow progress_;
    std::wstring designedCaption_;  // the window's caption before a game's name was added
    std::function<void(const std::vector<KindButton>&)> kindButtons_;
};
