#include "commands/failure_boxes.h"

void FailureBoxes::Report(const std::string& text, const std::string& cause) {
    if (++count_ <= kBoxesShown) {
        ui_.ShowFailure(text, cause);
        return;
    }
    for (auto& [known, n] : unshown_)
        if (known == cause) {
            ++n;
            return;
        }
    unshown_.emplace_back(cause, 1);
}

void FailureBoxes::Finish() {
    if (count_ <= kBoxesShown) return;
    const int more = count_ - kBoxesShown;
    std::string text = std::to_string(more) + " more " + what_ + (more == 1 ? "" : "s") +
                       " failed, without a box of " + (more == 1 ? "its" : "their") + " own:";
    for (const auto& [cause, n] : unshown_) text += "\n" + std::to_string(n) + ": " + cause;
    ui_.ShowMessage(text, nullptr, BoxStyle::Ok);
    count_ = 0;
    unshown_.clear();
}

std::string CauseOf(FileFailure failure) {
    switch (failure) {
        case FileFailure::Exists:
            return "a file of that name is already there";
        case FileFailure::Missing:
            return "the cached file is missing";
        case FileFailure::FolderMissing:
            return "the folder is missing";
        case FileFailure::AccessDenied:
            return "access denied";
        case FileFailure::InUse:
            return "in use by another program";
        case FileFailure::DiskFull:
            return "disk full";
        case FileFailure::NameTooLong:
            return "the name is too long for the file system";
        case FileFailure::None:
        case FileFailure::Other:
            break;
    }
    return "other";
}
