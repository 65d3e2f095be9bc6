#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/folder_choice.h"
#include "platform/work_progress.h"

// A folder chooser that answers from a script and a progress window that records what it was
// told and can be made to cancel, for tests of the export.
class ModelWorkUi : public FolderChoice {
  public:
    struct Choice {
        std::string prompt;
        std::string offered;
    };

    std::optional<std::string> ChooseFolder(const std::string& prompt,
                                            const std::string& offered) override;
    // The progress window ModelUserInterface::ShowProgress shows.
    std::unique_ptr<WorkProgress> ShowProgress(int packages);

    // Answers for the choosers to come, in order (none: the user cancelled); once used up,
    // every chooser is cancelled.
    void QueueFolder(std::optional<std::string> folder) { folders_.push_back(std::move(folder)); }
    // The user presses Cancel while the package at this place (from 0) is being written.
    void CancelDuring(int index) { cancelDuring_ = index; }
    // The user presses Cancel now (from a hook): the current file still ends.
    void CancelNow() { cancelled_ = true; }
    // Runs at each Advance, with the package's place: the moment other programs may act.
    void OnAdvance(std::function<void(int index)> hook) { onAdvance_ = std::move(hook); }
    // Runs as each package is begun, with its place.
    void OnBegin(std::function<void(int index)> hook) { onBegin_ = std::move(hook); }

    const std::vector<Choice>& choices() const { return choices_; }
    // The packages begun, by name, in order, over every progress window shown.
    const std::vector<std::string>& begun() const { return begun_; }
    // Progress windows shown, and whether one is up now.
    int progressShown() const { return progressShown_; }
    bool progressUp() const { return progressUp_; }
    int packagesShown() const { return packagesShown_; }
    // The largest count of bytes an Advance reported.
    uint64_t mostBytesAdvanced() const { return mostBytes_; }

  private:
    friend class ModelWorkProgress;

    std::deque<std::optional<std::string>> folders_;
    std::vector<Choice> choices_;
    std::vector<std::string> begun_;
    std::optional<int> cancelDuring_;
    std::function<void(int)> onAdvance_;
    std::function<void(int)> onBegin_;
    int progressShown_ = 0;
    bool progressUp_ = false;
    int packagesShown_ = 0;
    int current_ = -1;
    bool cancelled_ = false;
    uint64_t mostBytes_ = 0;
};
