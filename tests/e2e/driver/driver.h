// The state a driver script works on and the table of its commands.
#pragma once

#include <windows.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using Words = std::vector<std::string>;

class ScopedHandle {
  public:
    explicit ScopedHandle(HANDLE handle = nullptr) : handle_(handle) {}
    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.handle_) {
        other.handle_ = nullptr;
    }
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        std::swap(handle_, other.handle_);
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;
    ~ScopedHandle() {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    }
    HANDLE get() const { return handle_; }

  private:
    HANDLE handle_;
};

// How many times longer than natively everything may take: E2E_SLOWER under emulation, else 1.
DWORD SlowerBy();

// What the main window showed at one moment, to tell later whether anything changed.
struct WindowPicture {
    std::vector<std::string> rows;
    std::vector<int> selected;
    std::string label;
    RECT outer;
};

struct Driver {
    HWND main = nullptr;
    ScopedHandle process;  // the program, once known
    DWORD timeoutMs = 20000 * SlowerBy();
    std::vector<ScopedHandle> held;
    LARGE_INTEGER timerStart{};
    WindowPicture picture{};

    HWND Main() const;  // the main window, or a failure if there is none
    HWND Control(int id) const;
};

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

using Command = std::function<void(Driver&, const Words&)>;
using CommandTable = std::map<std::string, Command>;

void AddListCommands(CommandTable& table);
void AddBoxCommands(CommandTable& table);
void AddWindowCommands(CommandTable& table);
void AddProcessCommands(CommandTable& table);

// Small helpers shared by the command files.
int ToInt(const std::string& word);
void Expect(bool condition, const std::string& what);
void Say(const std::string& line);
void NeedWords(const Words& words, size_t count, const char* usage);
void SyncOrFail(Driver& driver);
void AwaitPosted(Driver& driver);  // a command posted before it has been handled
