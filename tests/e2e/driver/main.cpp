// e2e_driver: drives Quillfen.exe through its own window from a line-based script read from
// stdin (or -f FILE), reports what it sees on stdout (or -o FILE), and exits 1 at the first
// expectation that does not hold.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "driver.h"
#include "remote_window.h"
#include "script_line.h"

namespace {

std::ofstream g_outFile;

}  // namespace

// File > Export for Redirect Server: folder_commands.cpp.
void AddFolderCommands(CommandTable& table);

HWND Driver::Main() const {
    if (!main || !IsWindow(main)) throw Failure("no main window (run wait-window first)");
    return main;
}

HWND Driver::Control(int id) const {
    HWND control = GetDlgItem(Main(), id);
    if (!control) throw Failure("no control " + std::to_string(id));
    return control;
}

int ToInt(const std::string& word) {
    size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(word, &used, 0);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != word.size() || word.empty()) throw Failure("not a number: " + word);
    return value;
}

void Expect(bool condition, const std::string& what) {
    if (!condition) throw Failure(what);
}

void Say(const std::string& line) {
    if (g_outFile.is_open()) {
        g_outFile << line << "\n";
        g_outFile.flush();
    } else {
        std::cout << line << "\n";
        std::cout.flush();
    }
}

void NeedWords(const Words& words, size_t count, const char* usage) {
    if (words.size() < count) throw Failure(std::string("usage: ") + usage);
}

void SyncOrFail(Driver& driver) {
    // A command that ends the program leaves nothing to wait for.
    if (driver.main && !IsWindow(driver.main)) return;
    if (Sync(driver.main, driver.timeoutMs)) return;
    Expect(WaitForWindowGone(driver.main, driver.timeoutMs),
           "the program did not answer within " + std::to_string(driver.timeoutMs) + " ms");
}

// Sent messages overtake posted ones, so a sync alone does not prove that a posted command
// ran. Nor does it prove that a command whose box or progress window has closed has done what
// follows: under Wine the window's going lets the program answer a sync before, say, Select
// Already Installed sets the selection. A marker posted to the list is taken from the same
// queue after the command: once the list reports the marker, the command has finished or is
// waiting in a loop of its own (a box, the progress window). The marker is the list's locale, which
// only a sorted list uses and the program never sets. Two locales take turns, so that each marker
// differs from the one before.
void AwaitPosted(Driver& driver) {
    static const LCID kLocales[] = {
        MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), SORT_DEFAULT),
        MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_UK), SORT_DEFAULT)};
    static int turn = 0;
    if (!IsWindow(driver.main)) return;
    HWND list = driver.Control(1000);
    const LCID marker = kLocales[turn++ % 2];
    PostMessageW(list, LB_SETLOCALE, marker, 0);
    const DWORD start = GetTickCount();
    while (IsWindow(driver.main) &&
           static_cast<LCID>(SendMessageW(list, LB_GETLOCALE, 0, 0)) != marker) {
        Expect(GetTickCount() - start < driver.timeoutMs, "a posted command was not handled");
        Sleep(10);
    }
    SyncOrFail(driver);
}

DWORD SlowerBy() {
    const char* slower = std::getenv("E2E_SLOWER");
    const int times = slower ? std::atoi(slower) : 1;
    return times > 1 ? static_cast<DWORD>(times) : 1;
}

int main(int argc, char** argv) {
    // --idle SECONDS: stays alive doing nothing, so that Wine's own processes stay up
    // between driver runs instead of starting again for each one.
    if (argc == 3 && std::string(argv[1]) == "--idle") {
        Sleep(static_cast<DWORD>(std::atoi(argv[2])) * 1000);
        return 0;
    }
    std::ifstream scriptFile;
    std::istream* script = &std::cin;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "-f") {
            scriptFile.open(argv[i + 1]);
            script = &scriptFile;
        } else if (option == "-o") {
            g_outFile.open(argv[i + 1], std::ios::trunc);
        }
    }
    if (!*script) {
        std::fprintf(stderr, "cannot read the script\n");
        return 2;
    }

    CommandTable commands;
    AddListCommands(commands);
    AddBoxCommands(commands);
    AddWindowCommands(commands);
    AddProcessCommands(commands);
    AddFolderCommands(commands);

    Driver driver;
    std::string line;
    int number = 0;
    while (std::getline(*script, line)) {
        ++number;
        try {
            const Words words = SplitScriptLine(line);
            if (words.empty()) continue;
            const auto command = commands.find(words[0]);
            if (command == commands.end()) throw Failure("unknown command " + words[0]);
            command->second(driver, words);
        } catch (const std::exception& error) {
            Say("FAIL line " + std::to_string(number) + ": " + Printable(line));
            Say("  " + std::string(error.what()));
            if (g_outFile.is_open())
                std::cerr << "FAIL line " << number << ": " << error.what() << std::endl;
            return 1;
        }
    }
    Say("driver: done");
    return 0;
}
