#pragma once

#include <functional>
#include <string>

#include "platform/console.h"
#include "platform/list_box.h"
#include "platform/user_interface.h"

// The window's boxes as lines on standard error, one each, with the same words; a question is
// answered by the caller's rule; progress shows on standard error only when it is a terminal,
// and its Cancel is a signal that asked the command to stop.
class ConsoleUserInterface : public UserInterface {
  public:
    // `answer` decides a question (OK or Cancel) from its text.
    ConsoleUserInterface(Console& console, std::function<bool(const std::string&)> answer)
        : console_(console), answer_(std::move(answer)) {}

    int ShowMessage(const std::string& text, const char* caption, BoxStyle style) override;
    // "Move of X failed: a file of that name is already there."
    void ShowFailure(const std::string& text, const std::string& cause) override;
    void BeginWaitCursor() override {}
    void EndWaitCursor() override {}
    void SetGameFolderLabel(const std::string&) override {}
    void SetListHint(const std::string&) override {}
    std::unique_ptr<WorkProgress> ShowProgress(const std::string& caption, int items) override;
    bool UpdateData(bool) override { return true; }

    // Failure reports (the stop icon) shown so far.
    int errors() const { return errors_; }
    // The last failure or stop-icon report, as its line reads; empty before the first.
    const std::string& lastComplaint() const { return lastComplaint_; }

  private:
    Console& console_;
    std::function<bool(const std::string&)> answer_;
    int errors_ = 0;
    std::string lastComplaint_;
};

// A box's text as one line: its lines joined, "; " between them unless one ends a sentence.
std::string OneLine(const std::string& text);
