#pragma once

#include "commands/uz2_files.h"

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
    Install,
    Needs,
    Why,
    Pack,
    Redirect,
    Prune
};

// Which entries a command takes: all of them, those of some kinds, those of some names, or
// those the window's two Tools selections take after a survey of the cache.
struct CliSelection {
    enum class Survey { None, Redundant, NotInstalled };
    bool all = false;
    Survey survey = Survey::None;
    std::vector<std::string> kinds;  // game folders, as the kinds are named ("Maps")
    std::vector<std::string> names;  // real file names
};

struct CliCall {
    CliCommand command = CliCommand::Help;
    std::optional<std::string> game;  // --game DIR
    CliSelection selection;
    std::vector<std::string> files;        // what compress, decompress and install take
    std::string folder;                    // export's DIR, -o DIR, pack's OUT
    bool yes = false;                      // delete or prune without asking
    bool json = false;                     // --json: one JSON document on standard output
    bool makeFolders = false;              // move: make a missing folder of the game
    bool evenIfNeeded = false;             // delete: also what a kept package needs
    bool withNeeds = false;                // move, delete, export: what the selected need too
    bool removeStale = false;              // redirect --delete
    std::optional<std::string> skipFrom;   // redirect --skip-from DIR
    std::optional<RedirectFormat> format;  // compress --format uz|uz2; else the game's
    std::string helpFor;                   // Help: "tarnbrook move --help" names move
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

// The command's word: "move".
std::string CommandName(CliCommand command);

// The text of --help.
std::string HelpText();

// The text of "tarnbrook COMMAND --help": the command's usage and what it does.
std::string CommandHelpText(const std::string& command);
