#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <iostream>

#include "platform/console.h"
#include "platform/posix/posix_file_inspector.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_parallel_work.h"
#include "platform/windows_1252.h"

namespace {

volatile sig_atomic_t stopSignal = 0;

void NoteStop(int signal) {
    stopSignal = signal;
}

// Ctrl+C and kill ask the command to stop after the current file, its index rewritten for what
// was done. The handler goes after the first: a second signal ends the program at once, which
// leaves at most a part of a file, never a cut-short file under a real name.
void StopOnSignals() {
    struct sigaction action {};
    action.sa_handler = NoteStop;
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM}) ::sigaction(signal, &action, nullptr);
}

class PosixConsole : public Console {
  public:
    PosixConsole(int argc, char** argv) : arguments_(argv + (argc > 0 ? 1 : 0), argv + argc) {
        StopOnSignals();
    }

    std::vector<std::string> Arguments() override { return arguments_; }
    FileSystem& files() override { return files_; }
    FileInspector& inspector() override { return inspector_; }
    AnsiCodePage& codePage() override { return codePage_; }
    ParallelWork& parallel() override { return parallel_; }

    void WriteOut(const std::string& text) override {
        std::fwrite(text.data(), 1, text.size(), stdout);
        std::fflush(stdout);
    }
    void WriteError(const std::string& text) override {
        std::fwrite(text.data(), 1, text.size(), stderr);
    }
    bool ErrorIsTerminal() override { return ::isatty(2) != 0; }
    bool InputIsTerminal() override { return ::isatty(0) != 0; }
    int StopSignal() override { return stopSignal; }
    std::optional<std::string> ReadLine() override {
        std::string line;
        if (!std::getline(std::cin, line)) return std::nullopt;
        return line;
    }

    // Where the game is on Linux is the portable search's to say, from the environment.
    std::vector<std::string> UsualIndexPaths() override { return {}; }
    Environment* environment() override { return &environment_; }
    std::string PathFromUser(const std::string& path) override { return WindowsPathOf(path); }
    std::string TextForUser(const std::string& text) override { return PosixPathOf(text); }
    std::string PathForUser(const std::string& path) override {
        return PosixFileSystem::HostPath(path).value_or(PosixPathOf(path));
    }

  private:
    class PosixEnvironment : public Environment {
      public:
        std::optional<std::string> Variable(const std::string& name) override {
            const char* value = std::getenv(name.c_str());
            if (!value || !*value) return std::nullopt;
            return std::string(value);
        }
    };

    std::vector<std::string> arguments_;
    PosixEnvironment environment_;
    PosixFileSystem files_;
    PosixFileInspector inspector_;
    Windows1252CodePage codePage_;
    PosixParallelWork parallel_;
};

}  // namespace

std::unique_ptr<Console> MakeConsole(int argc, char** argv) {
    return std::make_unique<PosixConsole>(argc, argv);
}
