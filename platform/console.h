#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ansi_code_page.h"
#include "platform/environment.h"
#include "platform/file_inspector.h"
#include "platform/file_system.h"
#include "platform/parallel_work.h"
#include "platform/registry.h"

// What the command line runs on: the system's services, its standard streams, and where it
// looks for the game. Text is UTF-8 throughout.
class Console {
  public:
    virtual ~Console() = default;

    // The arguments after the program's name.
    virtual std::vector<std::string> Arguments() = 0;

    virtual FileSystem& files() = 0;
    virtual FileInspector& inspector() = 0;
    virtual AnsiCodePage& codePage() = 0;
    virtual ParallelWork& parallel() = 0;

    virtual void WriteOut(const std::string& text) = 0;
    virtual void WriteError(const std::string& text) = 0;
    virtual bool ErrorIsTerminal() = 0;
    virtual bool InputIsTerminal() = 0;
    // The signal that asked the command to stop (SIGINT from Ctrl+C, SIGTERM from kill), once
    // one came; 0 before, and on a system without them. Work stops after the current file, as
    // on Cancel.
    virtual int StopSignal() { return 0; }
    // A line typed on standard input, without its end; none at its end.
    virtual std::optional<std::string> ReadLine() = 0;

    // The index files to try first, in order, when no game folder is given.
    virtual std::vector<std::string> UsualIndexPaths() = 0;
    // Where Windows records the game, for the window's own search after those; none on
    // another system.
    virtual Registry* registry() { return nullptr; }
    virtual Environment* environment() { return nullptr; }
    // A path as the user gave it, as the logic's path (absolute, Windows form).
    virtual std::string PathFromUser(const std::string& path) = 0;
    // Text of the logic, its paths as the user writes them on this system.
    virtual std::string TextForUser(const std::string& text) = 0;
    // One path of the logic as the user writes it, naming the file that stands there where
    // names are found without regard to letter case ("maps" for "Maps").
    virtual std::string PathForUser(const std::string& path) { return TextForUser(path); }
};

// The console of this system, from main's arguments.
std::unique_ptr<Console> MakeConsole(int argc, char** argv);
