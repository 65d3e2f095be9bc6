// Starts Quillfen.exe, waits for its main window, and checks that the list shows the
// expected file names in order and the label the expected game folder; then closes the
// window and checks that the program ends.
//   smoke_checker PROGRAM LABEL ROW...
#include <cstdio>
#include <string>
#include <vector>

#include "platform/win32/scoped_handle.h"
#include "tests/win32/check.h"

namespace {

constexpr int kList = 1000;
constexpr int kGameFolderLabel = 1015;
// Bounds on waiting for the program, so that a hung program fails instead of hanging.
constexpr int kPollMilliseconds = 100;
constexpr int kWindowWaitPolls = 300;
constexpr DWORD kExitWaitMilliseconds = 30000;

std::string Narrow(const std::wstring& text) {
    if (text.empty()) return std::string();
    const int size = WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), &out[0], size,
                        nullptr, nullptr);
    return out;
}

// The main window of that process once it shows, or null.
HWND WaitForMainWindow(DWORD processId) {
    for (int poll = 0; poll < kWindowWaitPolls; ++poll) {
        HWND window = nullptr;
        while ((window = FindWindowExA(nullptr, window, "#32770", "Tarnbrook")) != nullptr) {
            DWORD owner = 0;
            GetWindowThreadProcessId(window, &owner);
            if (owner == processId && IsWindowVisible(window)) return window;
        }
        Sleep(kPollMilliseconds);
    }
    return nullptr;
}

// Row texts across processes: the wide form, as the ANSI one arrives cut short.
std::vector<std::string> ListRows(HWND list) {
    std::vector<std::string> rows;
    const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(row), 0);
        std::wstring text(length > 0 ? static_cast<size_t>(length) + 1 : 1, L'\0');
        const LRESULT copied = SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(row),
                                            reinterpret_cast<LPARAM>(&text[0]));
        text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
        rows.push_back(Narrow(text));
    }
    return rows;
}

std::string WindowText(HWND window) {
    wchar_t text[1024] = {};
    GetWindowTextW(window, text, 1024);
    return Narrow(text);
}

// The program's version record: its numbers and its texts tell one version, the project's.
void VersionRecordAgrees(const char* program) {
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(program, &ignored);
    CHECK(size > 0);
    if (size == 0) return;
    std::vector<char> record(size);
    CHECK(GetFileVersionInfoA(program, 0, size, record.data()));
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    CHECK(VerQueryValueA(record.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    if (!fixed) return;
    char numbers[64];
    std::snprintf(numbers, sizeof numbers, "%u.%u.%u.%u", (unsigned)HIWORD(fixed->dwFileVersionMS),
                  (unsigned)LOWORD(fixed->dwFileVersionMS),
                  (unsigned)HIWORD(fixed->dwFileVersionLS),
                  (unsigned)LOWORD(fixed->dwFileVersionLS));
    std::printf("version: %s\n", numbers);
    CHECK(std::string(numbers) == TARNBROOK_VERSION);
    CHECK(fixed->dwProductVersionMS == fixed->dwFileVersionMS &&
          fixed->dwProductVersionLS == fixed->dwFileVersionLS);
    for (const char* field : {"FileVersion", "ProductVersion"}) {
        char* text = nullptr;
        const std::string query = std::string("\\StringFileInfo\\040904b0\\") + field;
        CHECK(
            VerQueryValueA(record.data(), query.c_str(), reinterpret_cast<void**>(&text), &length));
        std::printf("%s: %s\n", field, text ? text : "(none)");
        CHECK(text && std::string(text) == TARNBROOK_VERSION);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::printf("usage: smoke_checker PROGRAM LABEL ROW...\n");
        return 2;
    }
    VersionRecordAgrees(argv[1]);
    const std::string label = argv[2];
    const std::vector<std::string> expectedRows(argv + 3, argv + argc);

    std::string commandLine = "\"" + std::string(argv[1]) + "\"";
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(argv[1], &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
        std::printf("FAIL: cannot start %s (error %lu)\n", argv[1], GetLastError());
        return 1;
    }
    ScopedHandle program(process.hProcess);
    ScopedHandle thread(process.hThread);

    const HWND window = WaitForMainWindow(process.dwProcessId);
    CHECK(window != nullptr);
    if (window) {
        const std::vector<std::string> rows = ListRows(GetDlgItem(window, kList));
        CHECK(rows == expectedRows);
        for (const std::string& row : rows) std::printf("row: %s\n", row.c_str());
        const std::string shown = WindowText(GetDlgItem(window, kGameFolderLabel));
        std::printf("label: %s\n", shown.c_str());
        CHECK(shown == label);
        PostMessageA(window, WM_CLOSE, 0, 0);
    }

    const bool ended = WaitForSingleObject(program.get(), kExitWaitMilliseconds) == WAIT_OBJECT_0;
    CHECK(ended);
    if (!ended) TerminateProcess(program.get(), 1);
    std::printf("%s\n", FailureCount() == 0 ? "smoke test passed" : "smoke test FAILED");
    return FailureCount() == 0 ? 0 : 1;
}
