#include "platform/win32/windows_headers.h"

#include <cstdio>

#include "platform/console.h"
#include "platform/win32/command_line.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_ansi_code_page.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_file_inspector.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_parallel_work.h"
#include "platform/win32/win32_registry.h"

namespace {

bool IsConsole(HANDLE handle) {
    DWORD mode = 0;
    return GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode);
}

// UTF-8 to a console as UTF-16, whatever its code page; to a file or a pipe as it is.
void WriteTo(DWORD stream, const std::string& text) {
    const HANDLE handle = GetStdHandle(stream);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || text.empty()) return;
    DWORD written = 0;
    if (IsConsole(handle)) {
        // Windows 7's console takes at most 64 KB in one call and writes nothing of more:
        // pieces well below it, never splitting a surrogate pair.
        const std::wstring wide = WideOf(text);
        constexpr size_t kPiece = 8 * 1024;
        for (size_t at = 0; at < wide.size();) {
            size_t n = wide.size() - at < kPiece ? wide.size() - at : kPiece;
            if (at + n < wide.size() && wide[at + n - 1] >= 0xD800 && wide[at + n - 1] <= 0xDBFF)
                --n;
            if (!WriteConsoleW(handle, wide.data() + at, static_cast<DWORD>(n), &written,
                               nullptr) ||
                written == 0)
                return;
            at += written;
        }
    } else {
        for (size_t at = 0; at < text.size();) {
            const size_t n = text.size() - at < (1u << 20) ? text.size() - at : (1u << 20);
            if (!WriteFile(handle, text.data() + at, static_cast<DWORD>(n), &written, nullptr) ||
                written == 0)
                return;
            at += written;
        }
    }
}

// A line typed in a console, read in UTF-16; none at the end of input.
std::optional<std::string> ReadConsoleLine(HANDLE input) {
    std::wstring line;
    wchar_t c;
    DWORD read = 0;
    while (ReadConsoleW(input, &c, 1, &read, nullptr) && read == 1) {
        if (c == L'\n') return Utf8OfWide(line);
        if (c != L'\r') line += c;
    }
    if (line.empty()) return std::nullopt;
    return Utf8OfWide(line);
}

// A line of a file or pipe, its bytes as they are.
std::optional<std::string> ReadPipeLine(HANDLE input) {
    std::string line;
    char c;
    DWORD read = 0;
    while (ReadFile(input, &c, 1, &read, nullptr) && read == 1) {
        if (c == '\n') return line;
        if (c != '\r') line += c;
    }
    if (line.empty()) return std::nullopt;
    return line;
}

class Win32Console : public Console {
  public:
    std::vector<std::string> Arguments() override { return CommandLineArguments(); }
    FileSystem& files() override { return files_; }
    FileInspector& inspector() override { return inspector_; }
    AnsiCodePage& codePage() override { return codePage_; }
    ParallelWork& parallel() override { return parallel_; }

    void WriteOut(const std::string& text) override { WriteTo(STD_OUTPUT_HANDLE, text); }
    void WriteError(const std::string& text) override { WriteTo(STD_ERROR_HANDLE, text); }
    bool ErrorIsTerminal() override { return IsConsole(GetStdHandle(STD_ERROR_HANDLE)); }
    bool InputIsTerminal() override { return IsConsole(GetStdHandle(STD_INPUT_HANDLE)); }
    std::optional<std::string> ReadLine() override {
        const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
        return IsConsole(input) ? ReadConsoleLine(input) : ReadPipeLine(input);
    }

    // The window's search: the default installation, the installer's registry value, Steam.
    std::vector<std::string> UsualIndexPaths() override { return {}; }
    Registry* registry() override { return &registry_; }
    Environment* environment() override { return &environment_; }
    std::string PathFromUser(const std::string& path) override { return FullPathOf(path); }
    std::string TextForUser(const std::string& text) override { return text; }

  private:
    Win32FileSystem files_;
    Win32FileInspector inspector_;
    Win32AnsiCodePage codePage_;
    Win32ParallelWork parallel_;
    Win32Registry registry_;
    Win32Environment environment_;
};

}  // namespace

std::unique_ptr<Console> MakeConsole(int, char**) {
    return std::make_unique<Win32Console>();
}
