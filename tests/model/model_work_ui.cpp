#include "tests/model/model_work_ui.h"

#include <algorithm>
#include <stdexcept>

class ModelWorkProgress : public WorkProgress {
  public:
    explicit ModelWorkProgress(ModelWorkUi& ui) : ui_(ui) {}
    ~ModelWorkProgress() override { ui_.progressUp_ = false; }

    void BeginPackage(const std::string& name, int index) override {
        ui_.begun_.push_back(name);
        ui_.current_ = index;
        if (ui_.cancelDuring_ == index) ui_.cancelled_ = true;
        if (ui_.onBegin_) ui_.onBegin_(index);
    }
    void Advance(uint64_t bytesRead) override {
        ui_.mostBytes_ = std::max(ui_.mostBytes_, bytesRead);
        if (ui_.onAdvance_) ui_.onAdvance_(ui_.current_);
    }
    bool CancelRequested() override { return ui_.cancelled_; }

  private:
    ModelWorkUi& ui_;
};

std::optional<std::string> ModelWorkUi::ChooseFolder(const std::string& prompt,
                                                     const std::string& offered) {
    choices_.push_back({prompt, offered});
    if (folders_.empty()) return std::nullopt;
    std::optional<std::string> folder = std::move(folders_.front());
    folders_.pop_front();
    return folder;
}

std::unique_ptr<WorkProgress> ModelWorkUi::ShowProgress(int packages) {
    // As on the screen: one progress window at a time.
    if (progressUp_) throw std::logic_error("a second progress window while one is up");
    ++progressShown_;
    progressUp_ = true;
    packagesShown_ = packages;
    current_ = -1;
    cancelled_ = false;
    return std::make_unique<ModelWorkProgress>(*this);
}
