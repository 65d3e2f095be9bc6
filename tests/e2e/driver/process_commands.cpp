// Commands around the program's process, files held open, and timing.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "driver.h"
// shlobj.h declares DROPFILES; it needs windows.h first, which driver.h brings.
#include <shlobj.h>

#include "remote_window.h"
#include "script_line.h"

namespace {

// Starts the program on a UTF-8 command line, through the wide call: a path may hold any
// character. False with the error when it cannot start.
bool Start(Driver& driver, const std::string& commandLine, const std::string* folder) {
    std::wstring wide = Wide(commandLine);
    const std::wstring wideFolder = folder ? Wide(*folder) : std::wstring();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION info{};
    if (!CreateProcessW(nullptr, &wide[0], nullptr, nullptr, FALSE, 0, nullptr,
                        folder ? wideFolder.c_str() : nullptr, &startup, &info))
        return false;
    CloseHandle(info.hThread);
    driver.process = ScopedHandle(info.hProcess);
    return true;
}

// launch EXE [CWD]: starts the program; its folder is CWD (default: the exe's folder).
void Launch(Driver& driver, const Words& words) {
    NeedWords(words, 2, "launch EXE [CWD]");
    const bool started =
        Start(driver, "\"" + words[1] + "\"", words.size() > 2 ? &words[2] : nullptr);
    Expect(started, "cannot start " + Printable(words[1]) + " (error " +
                        std::to_string(GetLastError()) + ")");
    Say("launched " + Printable(words[1]));
}

// launch-with EXE ARG...: starts the program with these arguments, each quoted, as Windows
// passes a file dropped on the program or opened with it.
void LaunchWith(Driver& driver, const Words& words) {
    NeedWords(words, 2, "launch-with EXE ARG...");
    std::string commandLine = "\"" + words[1] + "\"";
    for (size_t i = 2; i < words.size(); ++i) commandLine += " \"" + words[i] + "\"";
    const bool started = Start(driver, commandLine, nullptr);
    Expect(started, "cannot start " + Printable(commandLine) + " (error " +
                        std::to_string(GetLastError()) + ")");
    Say("launched " + Printable(commandLine));
}

// launch-in FOLDER EXE ARG...: as launch-with, started in FOLDER, as from a command prompt
// there, so that a relative argument means a path under it.
void LaunchIn(Driver& driver, const Words& words) {
    NeedWords(words, 3, "launch-in FOLDER EXE ARG...");
    std::string commandLine = "\"" + words[2] + "\"";
    for (size_t i = 3; i < words.size(); ++i) commandLine += " \"" + words[i] + "\"";
    const bool started = Start(driver, commandLine, &words[1]);
    Expect(started, "cannot start " + Printable(commandLine) + " (error " +
                        std::to_string(GetLastError()) + ")");
    Say("launched " + Printable(commandLine) + " in " + Printable(words[1]));
}

// drop PATH...: files dropped on the main window, as the shell does it: a DROPFILES block in
// the program's memory, handed over with WM_DROPFILES. The block is placed with
// VirtualAllocEx, so it is a plain pointer, which GlobalLock and DragQueryFile take as it is.
void Drop(Driver& driver, const Words& words) {
    NeedWords(words, 2, "drop PATH...");
    DWORD processId = 0;
    GetWindowThreadProcessId(driver.Main(), &processId);
    ScopedHandle process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processId));
    Expect(process.get() != nullptr, "cannot open the program's process");
    // The shell's drops carry wide paths.
    std::wstring paths;
    for (size_t i = 1; i < words.size(); ++i) paths += Wide(words[i]) + L'\0';
    paths += L'\0';
    std::string block(sizeof(DROPFILES) + paths.size() * sizeof(wchar_t), '\0');
    DROPFILES header{};
    header.pFiles = sizeof(DROPFILES);
    header.fWide = TRUE;
    std::memcpy(&block[0], &header, sizeof header);
    std::memcpy(&block[sizeof header], paths.data(), paths.size() * sizeof(wchar_t));
    void* remote = VirtualAllocEx(process.get(), nullptr, block.size(), MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    Expect(remote != nullptr, "cannot place the drop in the program");
    Expect(WriteProcessMemory(process.get(), remote, block.data(), block.size(), nullptr) != 0,
           "cannot write the drop into the program");
    PostMessageA(driver.Main(), WM_DROPFILES, reinterpret_cast<WPARAM>(remote), 0);
    Say("dropped " + std::to_string(words.size() - 1) + " file(s)");
}

// pause-program / resume-program: the main window's thread, which also runs its progress
// window, stops where it is and goes on again, so that a screenshot catches work under way.
void PauseProgram(Driver& driver, bool pause) {
    const DWORD threadId = GetWindowThreadProcessId(driver.Main(), nullptr);
    ScopedHandle thread(OpenThread(THREAD_SUSPEND_RESUME, FALSE, threadId));
    Expect(thread.get() != nullptr, "cannot open the program's window thread");
    const DWORD before = pause ? SuspendThread(thread.get()) : ResumeThread(thread.get());
    Expect(before != static_cast<DWORD>(-1), "cannot suspend or resume the program's thread");
    Say(pause ? "program paused" : "program resumed");
}

void WaitExit(Driver& driver, const Words&) {
    Expect(driver.process.get() != nullptr, "no process to wait for");
    Expect(WaitForSingleObject(driver.process.get(), driver.timeoutMs) == WAIT_OBJECT_0,
           "the program is still running after " + std::to_string(driver.timeoutMs) + " ms");
    Expect(!driver.main || WaitForWindowGone(driver.main, driver.timeoutMs),
           "the main window outlived its process");
    Say("program ended");
}

void ExpectAlive(Driver& driver, const Words&) {
    Expect(driver.process.get() && WaitForSingleObject(driver.process.get(), 0) == WAIT_TIMEOUT,
           "the program has ended");
    SyncOrFail(driver);
}

// hold PATH: opens the file shared with nobody until release or the driver's end.
void Hold(Driver& driver, const Words& words) {
    NeedWords(words, 2, "hold PATH");
    HANDLE file = CreateFileW(Wide(words[1]).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    Expect(file != INVALID_HANDLE_VALUE, "cannot hold " + words[1]);
    driver.held.emplace_back(file);
    Say("holding " + words[1]);
}

int LinesIn(const std::string& path) {
    std::ifstream in(path);
    int lines = 0;
    std::string line;
    while (std::getline(in, line)) ++lines;
    return lines;
}

// wait-lines PATH N: polls until the file has N lines, then checks it has no more.
void WaitLines(Driver& driver, const Words& words) {
    NeedWords(words, 3, "wait-lines PATH N");
    const int wanted = ToInt(words[2]);
    const DWORD start = GetTickCount();
    while (LinesIn(words[1]) < wanted && GetTickCount() - start < driver.timeoutMs) Sleep(20);
    const int lines = LinesIn(words[1]);
    Expect(lines == wanted,
           words[1] + " has " + std::to_string(lines) + " lines, expected " + words[2]);
}

double SecondsSince(const LARGE_INTEGER& start) {
    LARGE_INTEGER now, frequency;
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    return static_cast<double>(now.QuadPart - start.QuadPart) / frequency.QuadPart;
}

// timer-print LABEL ROWS: the time since timer-start, in all and per row.
void TimerPrint(Driver& driver, const Words& words) {
    NeedWords(words, 3, "timer-print LABEL ROWS");
    const double seconds = SecondsSince(driver.timerStart);
    const int rows = ToInt(words[2]);
    char line[200];
    std::snprintf(line, sizeof line, "timing %s: %d rows in %.3f s = %.2f us per row",
                  words[1].c_str(), rows, seconds, rows ? seconds * 1e6 / rows : 0.0);
    Say(line);
}

}  // namespace

void AddProcessCommands(CommandTable& table) {
    table["launch"] = Launch;
    table["launch-with"] = LaunchWith;
    table["launch-in"] = LaunchIn;
    table["drop"] = Drop;
    table["wait-exit"] = WaitExit;
    table["pause-program"] = [](Driver& d, const Words&) { PauseProgram(d, true); };
    table["resume-program"] = [](Driver& d, const Words&) { PauseProgram(d, false); };
    table["expect-alive"] = ExpectAlive;
    table["hold"] = Hold;
    table["release"] = [](Driver& d, const Words&) { d.held.clear(); };
    table["wait-lines"] = WaitLines;
    table["timeout"] = [](Driver& d, const Words& w) {
        NeedWords(w, 2, "timeout MS");
        d.timeoutMs = static_cast<DWORD>(ToInt(w[1])) * SlowerBy();
    };
    table["timer-start"] = [](Driver& d, const Words&) { QueryPerformanceCounter(&d.timerStart); };
    table["timer-print"] = TimerPrint;
    table["echo"] = [](Driver&, const Words& w) {
        std::string line;
        for (size_t i = 1; i < w.size(); ++i) line += (i > 1 ? " " : "") + Printable(w[i]);
        Say(line);
    };
}
