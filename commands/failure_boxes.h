#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/user_interface.h"

// The failures of one command as the user sees them: the first ten each in a box of its own,
// with its text, so that a cache of thousands of unmovable entries does not ask for thousands
// of OKs; the rest counted by cause in one box when the command ends.
class FailureBoxes {
  public:
    static constexpr int kBoxesShown = 10;

    // `what`: the failures in the singular, as the last box names them ("move", which it
    // counts as "1 more move" or "2 more moves").
    FailureBoxes(UserInterface& ui, std::string what) : ui_(ui), what_(std::move(what)) {}

    void Report(const std::string& text, const std::string& cause);
    // The box that counts the failures past the tenth, if there were any.
    void Finish();

    int count() const { return count_; }

  private:
    UserInterface& ui_;
    std::string what_;
    int count_ = 0;
    std::vector<std::pair<std::string, int>> unshown_;  // by cause, in order of first failure
};

// The cause of a failed move or removal, as the last box counts it.
std::string CauseOf(FileFailure failure);
