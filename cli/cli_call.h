#pragma once

#include <optional>
#include <string>
#include <vector>

// A call of the command line, as parsed from its arguments.
enum class CliCommand {
    Help,
    Version,
    List,
    Check,
    Move,
    Delete,
    Export,
    Compress,
    Decompress,
    Install
};

// Which entries a command takes: all of them, those of some kinds, or those of some names.
struct CliSelection {
    bool all = false;
    std::vector<std::string> kinds;  // game folders, as the kinds are named ("Maps")
    std::vector<std::string> names;  // real file names
};

struct CliCall {
    CliCommand command = CliCommand::Help;
    std::optional<std::string> game;  // --game DIR
    CliSelection selection;
    std::vector<std::string> files;  // what compress, decompress and install take
    std::string folder;              // export's DIR, -o DIR
    bool yes = false;                // delete without asking
};

struct CliParse {
    std::optional<CliCall> call;
    std::string error;  // for a wrong call: what is wrong, then the command's usage
};

// `arguments` are those after the program's name.
CliParse ParseCliArguments(const std::vector<std::string>& arguments);

// "usage: tarnbrook [--game DIR] move SELECTION", for the command named; the general usage for
// another word.
std::string UsageOf(const std::string& command);

// The text of --help.
std::string HelpText();
