#include "files/file_part.h"

#include "files/temporary_file.h"

FilePart::FilePart(FileSystem& files, std::string target)
    : files_(files), target_(std::move(target)) {
    out_ = CreatePartBeside(files_, target_, path_);
    if (out_) state_ = State::Open;
}

FilePart::FilePart(FilePart&& other) noexcept
    : files_(other.files_),
      target_(std::move(other.target_)),
      path_(std::move(other.path_)),
      out_(std::move(other.out_)),
      state_(other.state_) {
    other.state_ = State::Gone;
}

FilePart::~FilePart() {
    Discard();
}

void FilePart::Close() {
    out_.reset();  // an open file can be neither moved nor removed
    if (state_ == State::Open) state_ = State::Closed;
}

void FilePart::Finish() {
    out_->Finish();
    Close();
}

bool FilePart::PublishNoReplace(FileFailure& why) {
    Close();
    if (!files_.MoveNoReplace(path_, target_, why)) return false;
    state_ = State::Gone;
    return true;
}

bool FilePart::PublishReplacing() {
    Close();
    if (!files_.ReplaceWith(path_, target_)) return false;
    state_ = State::Gone;
    return true;
}

bool FilePart::Discard() {
    Close();
    if (state_ == State::Gone) return true;
    const bool removed = files_.RemoveFile(path_);
    state_ = State::Gone;
    return removed;
}
