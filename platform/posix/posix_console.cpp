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

class PosixConsole : public Console {
  public:
    PosixConsole(int argc, char** argv) : arguments_(argv + (argc > 0 ? 1 : 0), argv + argc) {}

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
