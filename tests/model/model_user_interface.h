#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/user_interface.h"
#include "tests/model/model_work_ui.h"

// Message boxes that record what they showed and answer from a script, a wait cursor that
// counts, the game-folder label as a string, and progress windows as the export's model has
// them.
class ModelUserInterface : public UserInterface {
  public:
    struct Box {
        std::string text;
        std::optional<std::string> caption;  // none: the application's name
        BoxStyle style;
    };

    int ShowMessage(const std::string& text, const char* caption, BoxStyle style) override;
    void BeginWaitCursor() override;
    void EndWaitCursor() override;
    void SetGameFolderLabel(const std::string& text) override { label_ = text; }
    void SetGameName(const std::string& name) override { gameName_ = name; }
    void SetKindButtons(const std::vector<KindButton>& buttons) override { kindButtons_ = buttons; }
    // The kind buttons' captions, top to bottom, as last set.
    std::vector<std::string> kindCaptions() const {
        std::vector<std::string> captions;
        for (const KindButton& button : kindButtons_) captions.push_back(button.caption);
        return captions;
    }
    const std::vector<KindButton>& kindButtons() const { return kindButtons_; }
    void SetListHint(const std::string& text) override { listHint_ = text; }
    std::unique_ptr<WorkProgress> ShowProgress(const std::string& caption, int items) override {
        progressCaptions_.push_back(caption);
        return progress_.ShowProgress(items);
    }
    bool UpdateData(bool) override { return true; }

    // The progress windows of long commands: what they were told, and a Cancel to press.
    ModelWorkUi& progress() { return progress_; }
    const std::vector<std::string>& progressCaptions() const { return progressCaptions_; }

    // Answers for the boxes to come, in order; once used up every box answers kIdOk.
    void QueueAnswer(int answer) { answers_.push_back(answer); }
    // Runs while each box is up, before it is answered: the moment a user would see it.
    void OnShow(std::function<void(const Box&)> hook) { onShow_ = std::move(hook); }

    const std::vector<Box>& boxes() const { return boxes_; }
    void ClearBoxes() { boxes_.clear(); }
    const std::string& label() const { return label_; }
    const std::string& gameName() const { return gameName_; }
    const std::string& listHint() const { return listHint_; }
    int waitCount() const { return waitCount_; }
    int waitBegins() const { return waitBegins_; }
    bool waitCursorShown() const { return waitCount_ > 0; }

  private:
    std::vector<Box> boxes_;
    std::deque<int> answers_;
    std::function<void(const Box&)> onShow_;
    std::string label_;
    std::string gameName_;
    std::vector<KindButton> kindButtons_;
    std::string listHint_;
    int waitCount_ = 0;
    int waitBegins_ = 0;
    ModelWorkUi progress_;
    std::vector<std::string> progressCaptions_;
};
