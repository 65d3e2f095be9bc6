#include "tests/model/model_user_interface.h"

int ModelUserInterface::ShowMessage(const std::string& text, const char* caption, BoxStyle style) {
    Box box{text, caption ? std::optional<std::string>(caption) : std::nullopt, style};
    boxes_.push_back(box);
    if (onShow_) onShow_(box);
    if (answers_.empty()) return kIdOk;
    const int answer = answers_.front();
    answers_.pop_front();
    return answer;
}

void ModelUserInterface::BeginWaitCursor() {
    ++waitCount_;
    ++waitBegins_;
}

// As the real pair does: at 0 or below the count is set to 0.
void ModelUserInterface::EndWaitCursor() {
    if (--waitCount_ < 0) waitCount_ = 0;
}
