#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/work_progress.h"

// What the logic asks of the main window: boxes, the wait cursor, the label.
enum class BoxStyle {
    Ok,           // MB_OK: one OK button, no icon
    OkCancel,     // MB_OKCANCEL: OK (default) and Cancel, no icon
    Error,        // a failure report: OK with the stop icon
    YesNo,        // MB_YESNO with the question icon: Yes answers kIdOk, No kIdCancel
    YesNoCancel,  // MB_YESNOCANCEL with the warning icon: Yes kIdOk, No kIdNo, Cancel kIdCancel
};

constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdNo = 7;

class UserInterface {
  public:
    virtual ~UserInterface() = default;

    // A box modal to the main window; returns kIdOk, or kIdCancel for Cancel, Esc or the
    // close box. A null caption shows the application's name (the program file's name
    // without folder and extension).
    virtual int ShowMessage(const std::string& text, const char* caption, BoxStyle style) = 0;

    // A failure of one item of a command and its cause, as FailureBoxes counts it: a window
    // shows the text alone, its box's fixed words; a console line names the cause as well.
    virtual void ShowFailure(const std::string& text, const std::string& cause) {
        (void)cause;
        ShowMessage(text, nullptr, BoxStyle::Ok);
    }

    // A counted pair: the first begin remembers the cursor, the last end restores it.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

    // The game-folder label (control 1015) takes this text at once.
    virtual void SetGameFolderLabel(const std::string& text) = 0;

    // The game of the loaded cache, by name, shown beside the program's in the window's
    // caption; empty for UT2004's or none, which leaves the caption as it is designed.
    virtual void SetGameName(const std::string& name) { (void)name; }

    // The column's kind buttons for the game loaded, top to bottom: each one's folder, which it
    // toggles, and its caption. UT2004's are its five; another game's are the kinds its ini
    // names, at most seven.
    struct KindButton {
        std::string folder;
        std::string caption;
    };
    virtual void SetKindButtons(const std::vector<KindButton>& buttons) { (void)buttons; }

    // A note the list shows while it has no rows (where to look for an index); empty for
    // none.
    virtual void SetListHint(const std::string& text) = 0;

    // The progress window of a long command over the main window, with this caption, for
    // this many items, and Cancel; the main window takes no input until it is destroyed.
    virtual std::unique_ptr<WorkProgress> ShowProgress(const std::string& caption, int items) = 0;

    // The window's data exchange; it binds controls only, so it changes nothing.
    virtual bool UpdateData(bool saveAndValidate) = 0;
};

// Holds the wait cursor for one scope, so every return and throw ends it.
class WaitCursor {
  public:
    explicit WaitCursor(UserInterface& ui) : ui_(ui) { ui_.BeginWaitCursor(); }
    ~WaitCursor() { ui_.EndWaitCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;

  private:
    UserInterface& ui_;
};
