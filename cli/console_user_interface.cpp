#include "cli/console_user_interface.h"

#include <chrono>

namespace {

// Progress on a terminal: a line rewritten in place, at most ten times a second.
class ConsoleProgress : public WorkProgress {
  public:
    ConsoleProgress(Console& console, std::string caption, int items)
        : console_(console), caption_(std::move(caption)), items_(items) {}
    ~ConsoleProgress() override {
        if (shown_) console_.WriteError("\r\033[K");
    }

    void BeginPackage(const std::string& name, int index) override {
        name_ = name;
        index_ = index;
        Show(true);
    }
    void Advance(uint64_t) override { Show(false); }
    bool CancelRequested() override { return console_.StopSignal() != 0; }

  private:
    void Show(bool always) {
        const auto now = std::chrono::steady_clock::now();
        if (!always && now - last_ < std::chrono::milliseconds(100)) return;
        if (always && shown_ && now - last_ < std::chrono::milliseconds(100)) return;
        last_ = now;
        shown_ = true;
        console_.WriteError("\r\033[K" + caption_ + ": " + std::to_string(index_ + 1) + " of " +
                            std::to_string(items_) + ": " + console_.TextForUser(name_));
    }

    Console& console_;
    std::string caption_;
    int items_;
    std::string name_;
    int index_ = 0;
    bool shown_ = false;
    std::chrono::steady_clock::time_point last_{};
};

class SilentProgress : public WorkProgress {
  public:
    explicit SilentProgress(Console& console) : console_(console) {}
    void BeginPackage(const std::string&, int) override {}
    void Advance(uint64_t) override {}
    bool CancelRequested() override { return console_.StopSignal() != 0; }

  private:
    Console& console_;
};

}  // namespace

std::string OneLine(const std::string& text) {
    std::string line;
    size_t at = 0;
    while (at <= text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(at, end - at);
        while (!part.empty() && (part.back() == '\r' || part.back() == ' ')) part.pop_back();
        if (!part.empty()) {
            if (!line.empty()) {
                const char last = line.back();
                line += last == '.' || last == ':' || last == '?' ? " " : "; ";
            }
            line += part;
        }
        at = end + 1;
    }
    return line;
}

int ConsoleUserInterface::ShowMessage(const std::string& text, const char*, BoxStyle style) {
    if (style == BoxStyle::OkCancel || style == BoxStyle::YesNo)
        return answer_(text) ? kIdOk : kIdCancel;
    // The command line answers its questions with its options, never with this box.
    if (style == BoxStyle::YesNoCancel) return answer_(text) ? kIdOk : kIdNo;
    if (style == BoxStyle::Error) {
        ++errors_;
        lastComplaint_ = OneLine(text);
    }
    console_.WriteError(console_.TextForUser(OneLine(text)) + "\n");
    return kIdOk;
}

void ConsoleUserInterface::ShowFailure(const std::string& text, const std::string& cause) {
    std::string line = OneLine(text);
    // A cause the failure cannot name adds nothing.
    if (!cause.empty() && cause != "other") {
        if (!line.empty() && line.back() == '.') line.pop_back();
        line += ": " + cause + ".";
    }
    lastComplaint_ = line;
    console_.WriteError(console_.TextForUser(line) + "\n");
}

std::unique_ptr<WorkProgress> ConsoleUserInterface::ShowProgress(const std::string& caption,
                                                                 int items) {
    if (!console_.ErrorIsTerminal()) return std::make_unique<SilentProgress>(console_);
    return std::make_unique<ConsoleProgress>(console_, caption, items);
}
