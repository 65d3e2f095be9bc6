/*
 * Turns the words of a command line into a CliCall, or into an error text that ends with a usage
 * line. One table of commands feeds both sides: parsing looks the command word up in it, and the
 * usage, help and error texts are built from the same entries. ParseCliArguments reads the options
 * before the command, then the command word, then takes --help and --json out of the remaining
 * words and leaves the rest to a branch for that command. The selecting commands share
 * ParseSelection, and compress and decompress share ParseFilesInto. A failed parse returns no call
 * at all, so half-read options cannot reach a command.
 */
#include "cli/cli_call.h"

#include <algorithm>
#include <map>

#include "cache/package_classifier.h"
#include "game/game_of_folder.h"
#include "packages/package_survey.h"
#include "util/ascii_case.h"
#include "util/windows_path.h"
#include "uz/uz_name.h"
#include "uz2/uz2_name.h"

namespace {

// Shared by the help texts and the "nothing selected" error. It ends without a full stop or line
// break because each user adds its own ending.
constexpr char kSelection[] =
    "SELECTION is --all, --kind KIND (repeatable), --redundant (the cached copies installed byte\n"
    "for byte, as Tools > Select Already Installed), --not-installed (what move can install, as\n"
    "Tools > Select Not Installed) or real file names; --with-needs adds the cached packages\n"
    "they need, and what those need, as Tools > Select What These Need";

// One row of the command table. The usage is the part after the common "usage: tarnbrook [--game
// DIR] [--json] ", so it starts with the command's own word; the description has no full stop, as
// CommandHelpText adds one.
struct CommandInfo {
    CliCommand command;
    const char* usage;
    const char* does;
};

// The key is the word typed, and the lookup is exact, so "Move" is an unknown command. Help and
// Version have no row: they are reached through options. A new command needs a row here, a case in
// ParseCliArguments and a value in CliCommand. The map sorts by key, so the help lists the
// commands alphabetically, whatever their order here.
const std::map<std::string, CommandInfo>& Commands() {
    static const std::map<std::string, CommandInfo> commands{
        {"list", {CliCommand::List, "list", "one line per entry: real name, key, kind"}},
        {"check",
         {CliCommand::Check, "check", "the report of what is installed, as tab-separated text"}},
        {"move",
         {CliCommand::Move, "move [--make-folders] [--with-needs] SELECTION",
          "moves cached packages into the game's folders"}},
        {"delete",
         {CliCommand::Delete, "delete [--yes] [--even-if-needed] [--with-needs] SELECTION",
          "deletes cached packages from the cache"}},
        {"prune",
         {CliCommand::Prune, "prune [--yes]",
          "removes the entries whose cached file is gone from cache.ini"}},
        {"export",
         {CliCommand::Export, "export DIR [--with-needs] SELECTION",
          "writes the game's redirect files (.uz2, or .uz for the first engine's games)"}},
        {"pack",
         {CliCommand::Pack, "pack OUT.zip|OUT.7z [--with-needs] SELECTION",
          "packs cached packages into one archive in the game's layout, to install elsewhere"}},
        {"redirect",
         {CliCommand::Redirect, "redirect OUT [--delete] [--skip-from DIR]",
          "keeps a server's redirect in sync: the redirect file of every package it offers"}},
        {"compress",
         {CliCommand::Compress, "compress FILE... -o DIR [--format uz2|uz]",
          "any file to DIR/NAME.uz2 or NAME.uz: the game's form, or that of --format"}},
        {"decompress",
         {CliCommand::Decompress, "decompress FILE... -o DIR",
          "a .uz2 or .uz file to its package, every chunk or stage checked"}},
        {"install",
         {CliCommand::Install, "install FILE...",
          "installs downloads (.uz2, packages, mod installers, archives) into the game"}},
        {"why",
         {CliCommand::Why, "why NAME",
          "every copy of a package name the game can load, the one it loads first, and a "
          "version mismatch"}},
        {"needs",
         {CliCommand::Needs, "needs NAME|FILE...",
          "the packages each needs, and where the game finds each: installed, cached or "
          "missing"}},
    };
    return commands;
}

// The kinds' names as the games' folders spell them, each once, and None for no kind: a call
// is parsed before its game is known.
std::vector<std::string_view> KindNames() {
    std::vector<std::string_view> names;
    // Static, so the layouts are built once, on the first call, and outlive the string views
    // returned, which come from their classifiers. With local layouts the caller could be left
    // with views of destroyed text.
    static const std::vector<GameLayout> layouts = [] {
        std::vector<GameLayout> all;
        for (const Game& game : Games()) all.push_back(LayoutFromIni(game, ""));
        return all;
    }();
    // Games share folder names, so a name is added when it is first met; the linear search keeps
    // that first-met order, which KindList then shows.
    for (const GameLayout& layout : layouts)
        for (std::string_view folder : layout.classifier.KindFolders())
            if (std::find(names.begin(), names.end(), folder) == names.end())
                names.push_back(folder);
    // Added after the folders so that KindList ends with it, as in "Maps, Textures or None".
    names.push_back(kNoFolder);
    return names;
}

// A kind as the games spell it ("maps" is Maps); another plain folder name as given, for a
// game whose ini names folders of its own (--kind MyMaps), which the loaded game then judges.
std::optional<std::string> KindNamed(const std::string& word) {
    // A match returns the table's spelling, not the user's. The result is a copy, so it does not
    // depend on the views.
    for (std::string_view kind : KindNames())
        if (EqualsIgnoringCase(kind, word)) return std::string(kind);
    // A word that could not be a plain file name cannot be a kind folder either, and gives
    // nullopt, which ParseSelection reports as an unknown kind. Whether the game has a folder of
    // that name is found out after its index is loaded, in Session::SelectGiven.
    if (!IsUsableAsFileName(word)) return std::nullopt;
    return word;
}

// "Maps, Textures, … or None".
std::string KindList() {
    const std::vector<std::string_view> names = KindNames();
    std::string list;
    // The test for the first name comes before the one for the last, so a list of a single name
    // gets no " or " in front. Three names A, B, C give "A", ", B", " or C".
    for (size_t i = 0; i < names.size(); ++i)
        list += std::string(i == 0                  ? ""
                            : i + 1 == names.size() ? " or "
                                                    : ", ") +
                std::string(names[i]);
    return list;
}

// The common way to refuse a call: no CliCall, and the reason followed by the usage on its own
// line. Errors found before a command is known pass a name that is not in the table, which makes
// UsageOf give the general usage.
CliParse Wrong(const std::string& what, const std::string& command) {
    return {std::nullopt, what + "\n" + UsageOf(command)};
}

// Starts from a fresh CliCall, so a --json or --game read earlier is dropped. Help and version
// answer the same whatever stood before them.
CliParse Only(CliCommand command) {
    CliCall call;
    call.command = command;
    return {call, ""};
}

}  // namespace

std::string UsageOf(const std::string& command) {
    const auto it = Commands().find(command);
    if (it == Commands().end())
        return "usage: tarnbrook [--game DIR] [--json] COMMAND [ARGS] (tarnbrook --help lists the "
               "commands)";
    return std::string("usage: tarnbrook [--game DIR] [--json] ") + it->second.usage;
}

std::string HelpText() {
    std::string text =
        "Tarnbrook tidies the download cache of Unreal Tournament 2004 and the other games of its\n"
        "engine family (UT99, Unreal, UT2003, Killing Floor, Red Orchestra, Postal 2, Deus Ex, "
        "Rune).\n\n"
        "usage: tarnbrook [--game DIR] [--json] COMMAND [ARGS]\n\n"
        "  --game DIR   the game folder, its Cache folder or its cache.ini; without it the\n"
        "               game is looked for where it is usually installed\n"
        "  --json       one JSON document on standard output: the entries of list, the report\n"
        "               of check and install, the summary of move, delete, prune, export,\n"
        "               pack and redirect\n\n";
    // The structured binding refers to the static table, so nothing is copied while the rows are
    // laid out in two columns.
    for (const auto& [name, command] : Commands()) {
        // A usage too long for its column puts what it does on the next line.
        constexpr size_t kColumn = 36;
        std::string usage = std::string("  ") + command.usage;
        // The 2 keeps at least two blanks between the columns. "  list" has 6 characters and is
        // padded to 36; "  redirect OUT [--delete] [--skip-from DIR]" has 43, and 43 + 2 is over
        // 36, so its description starts on the next line, indented by 36.
        if (usage.size() + 2 > kColumn)
            usage += "\n" + std::string(kColumn, ' ');
        else
            usage.resize(kColumn, ' ');
        text += usage + command.does + "\n";
    }
    text += std::string("\n") + kSelection + ".\nKIND is " + KindList() +
            ".\n"
            "Messages go to standard error. Exit status: 0 when everything was done, 1 when "
            "something failed, 2 for a wrong call.\n";
    return text;
}

// The table is keyed by word, so this searches it backwards by value. Help and Version are not in
// it and give an empty name. Session uses the result to name the command in an error document.
std::string CommandName(CliCommand command) {
    for (const auto& [name, info] : Commands())
        if (info.command == command) return name;
    return "";
}

std::string CommandHelpText(const std::string& command) {
    const auto it = Commands().find(command);
    // An unknown word gets the whole help instead of an error.
    if (it == Commands().end()) return HelpText();
    std::string text = UsageOf(command) + "\n\n  " + it->second.does + ".\n";
    // These are the commands that go through ParseSelection; the others take no SELECTION, so its
    // explanation would mislead there.
    if (it->second.command == CliCommand::Move || it->second.command == CliCommand::Delete ||
        it->second.command == CliCommand::Export || it->second.command == CliCommand::Pack)
        text += std::string("\n") + kSelection + ".\nKIND is " + KindList() + ".\n";
    return text;
}

namespace {

// Move's, Delete's and the export's words after the command: the selection and its options.
CliParse ParseSelection(CliCall call, const std::vector<std::string>& words,
                        const std::string& name) {
    // Set by a bare "--". Each option test below asks for it to be false, so every later word
    // falls through to the last branch and is a file name: "move -- --all" selects an entry named
    // "--all".
    bool afterOptions = false;
    for (size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (!afterOptions && word == "--") {
            afterOptions = true;
        } else if (!afterOptions && word == "--all") {
            call.selection.all = true;
        } else if (!afterOptions && (word == "--redundant" || word == "--not-installed")) {
            const auto survey = word == "--redundant" ? CliSelection::Survey::Redundant
                                                      : CliSelection::Survey::NotInstalled;
            // Repeating the same survey option is harmless, but the two different ones exclude
            // each other. This has to be caught here, as the single survey field would keep the
            // later one and the count of ways below would still be 1.
            if (call.selection.survey != CliSelection::Survey::None &&
                call.selection.survey != survey)
                return Wrong("give one of --redundant or --not-installed", name);
            call.selection.survey = survey;
        } else if (!afterOptions && word == "--kind") {
            // The check comes before ++i, which also steps over the kind so that the loop does not
            // read it again as a name.
            if (i + 1 == words.size()) return Wrong("--kind needs a kind", name);
            const std::optional<std::string> kind = KindNamed(words[++i]);
            if (!kind) return Wrong("unknown kind " + words[i], name);
            call.selection.kinds.push_back(*kind);
        } else if (!afterOptions && word == "--yes" && call.command == CliCommand::Delete) {
            call.yes = true;
        } else if (!afterOptions && word == "--make-folders" && call.command == CliCommand::Move) {
            call.makeFolders = true;
        } else if (!afterOptions && word == "--even-if-needed" &&
                   call.command == CliCommand::Delete) {
            call.evenIfNeeded = true;
        } else if (!afterOptions && word == "--with-needs") {
            // Adds to a selection and is none by itself, so it is not counted among the ways
            // below: "move --with-needs" alone is still refused.
            call.withNeeds = true;
        } else if (!afterOptions && word.rfind("--", 0) == 0) {
            return Wrong("unknown option " + word, name);
        } else {
            // Just words with two dashes are refused above, so a name that begins with a single
            // dash is accepted as a file name.
            call.selection.names.push_back(word);
        }
    }
    // Counts kinds of selection, not words: "--kind Maps --kind Sounds" is one way, and so are
    // three names, while "--all Foo.u" is two and refused. SelectGiven relies on exactly one way
    // being set, as it returns after --all or a survey without looking at names.
    const int ways = (call.selection.all ? 1 : 0) + (call.selection.kinds.empty() ? 0 : 1) +
                     (call.selection.names.empty() ? 0 : 1) +
                     (call.selection.survey == CliSelection::Survey::None ? 0 : 1);
    if (ways == 0) return Wrong(std::string("nothing selected: ") + kSelection, name);
    if (ways > 1)
        return Wrong("give one of --all, --kind, --redundant, --not-installed or names", name);
    return {call, ""};
}

// Compress's and decompress's words after the command: the files and -o's folder.
CliParse ParseFilesInto(CliCall call, const std::vector<std::string>& words,
                        const std::string& name) {
    for (size_t i = 0; i < words.size(); ++i) {
        // Options and files may be mixed in any order, and a repeated -o replaces the folder given
        // before. There is no "--" here: it starts with a dash and is longer than one character,
        // so it is refused like an unknown option.
        if (words[i] == "-o") {
            if (i + 1 == words.size()) return Wrong("-o needs a folder", name);
            call.folder = words[++i];
        } else if (words[i] == "--format" && call.command == CliCommand::Compress) {
            if (i + 1 == words.size()) return Wrong("--format needs uz2 or uz", name);
            const std::string& format = words[++i];
            if (format != "uz2" && format != "uz") return Wrong("unknown format " + format, name);
            // Left unset without --format, which tells Session::Convert to use the form of the
            // game it finds.
            call.format = format == "uz" ? RedirectFormat::Uz : RedirectFormat::Uz2;
        } else if (words[i].rfind("-", 0) == 0 && words[i].size() > 1) {
            return Wrong("unknown option " + words[i], name);
        } else {
            // Decompress refuses a wrong name before a single file is converted. A leftover
            // download is judged by its file name alone, so the folder part is cut off first; the
            // two suffix tests take the word as given.
            if (call.command == CliCommand::Decompress && !IsUz2Name(words[i]) &&
                !IsUzName(words[i]) && !IsLeftoverDownloadName(FileNameOf(words[i])))
                return Wrong(words[i] + " is no .uz2, .uz or leftover .tmp file", name);
            call.files.push_back(words[i]);
        }
    }
    // Checked after the loop because the files and -o can come in either order. An empty word
    // after -o is refused here too.
    if (call.files.empty()) return Wrong("no file given", name);
    if (call.folder.empty()) return Wrong("no folder given with -o", name);
    return {call, ""};
}

}  // namespace

CliParse ParseCliArguments(const std::vector<std::string>& arguments) {
    CliCall call;
    size_t at = 0;
    // Options before the command.
    for (; at < arguments.size() && arguments[at].rfind("--", 0) == 0; ++at) {
        const std::string& word = arguments[at];
        // Ends the parse at once, so words after --help are not checked.
        if (word == "--help" || word == "-h") return Only(CliCommand::Help);
        if (word == "--version") return Only(CliCommand::Version);
        if (word == "--json") {
            call.json = true;
            continue;
        }
        if (word == "--game") {
            // The ++at steps onto the value, and the loop's own ++at then steps past it. The value
            // is taken as it stands, even when it begins with dashes. It is neither opened nor
            // checked here.
            if (++at == arguments.size() || arguments[at].empty())
                return Wrong("--game needs a folder", "");
            call.game = arguments[at];
            continue;
        }
        return Wrong("unknown option " + word, "");
    }
    if (at == arguments.size()) return Wrong("no command given", "");
    // Moves past the command, so that from here on "at" marks the first of its own words.
    const std::string name = arguments[at++];
    const auto known = Commands().find(name);
    if (known == Commands().end()) return Wrong("unknown command " + name, "");
    call.command = known->second.command;

    std::vector<std::string> words(arguments.begin() + static_cast<std::ptrdiff_t>(at),
                                   arguments.end());
    // "tarnbrook move --help" asks for that command's usage, before a "--".
    for (const std::string& word : words) {
        // Stops at "--" so that a file really named "--help" can still be selected by name.
        if (word == "--") break;
        if (word == "--help" || word == "-h") {
            CliParse help = Only(CliCommand::Help);
            // The name was found in the table above, so CommandHelpText will find it again. This
            // returns before the remaining words are checked, so help is given even for a call
            // that is otherwise wrong.
            help.call->helpFor = name;
            return help;
        }
    }
    // --json among the command's own options, before a "--".
    for (auto it = words.begin(); it != words.end() && *it != "--";) {
        if (*it != "--json") {
            ++it;
            continue;
        }
        call.json = true;
        // Taken out so that the branches below need not know the option; "list --json" leaves no
        // words and passes the test for none. erase returns the next word's iterator, so the loop
        // must not advance as well.
        it = words.erase(it);
    }
    // Asked after both places where --json may stand have been read, so "--json compress" and
    // "compress --json" are refused alike.
    if (call.json &&
        (call.command == CliCommand::Compress || call.command == CliCommand::Decompress))
        return Wrong(
            "--json is for list, check, install, move, delete, prune, export, pack and redirect",
            name);
    switch (call.command) {
        case CliCommand::List:
        case CliCommand::Check:
            if (!words.empty()) return Wrong("unexpected " + words[0], name);
            return {call, ""};
        case CliCommand::Prune:
            for (const std::string& word : words) {
                if (word != "--yes") return Wrong("unexpected " + word, name);
                call.yes = true;
            }
            return {call, ""};
        case CliCommand::Export:
        case CliCommand::Pack:
            // The destination has to be the first word, since a later plain word would be taken as
            // a name of the selection. "export --all DIR" is therefore refused here, while "export
            // DIR --all" stores DIR and leaves --all for ParseSelection.
            if (words.empty() || words[0].rfind("--", 0) == 0)
                return Wrong(call.command == CliCommand::Pack ? "pack needs an archive to write"
                                                              : "export needs a folder",
                             name);
            call.folder = words[0];
            // Without this the destination would be parsed again as a selected file name and would
            // clash with --all or --kind.
            words.erase(words.begin());
            [[fallthrough]];
        case CliCommand::Move:
        case CliCommand::Delete:
            return ParseSelection(call, words, name);
        case CliCommand::Compress:
        case CliCommand::Decompress:
            return ParseFilesInto(call, words, name);
        case CliCommand::Redirect:
            for (size_t i = 0; i < words.size(); ++i) {
                if (words[i] == "--delete") {
                    call.removeStale = true;
                } else if (words[i] == "--skip-from") {
                    if (i + 1 == words.size()) return Wrong("--skip-from needs a folder", name);
                    call.skipFrom = words[++i];
                } else if (words[i].rfind("-", 0) == 0 && words[i].size() > 1) {
                    return Wrong("unknown option " + words[i], name);
                } else if (call.folder.empty()) {
                    // The first plain word is the redirect's folder, wherever it stands among the
                    // options; a second one is refused.
                    call.folder = words[i];
                } else {
                    return Wrong("unexpected " + words[i], name);
                }
            }
            if (call.folder.empty()) return Wrong("redirect needs its folder", name);
            return {call, ""};
        case CliCommand::Why:
            // A lone "-" passes as a name, as the dash test asks for more than one character.
            if (words.size() != 1 || (words[0].rfind("-", 0) == 0 && words[0].size() > 1))
                return Wrong("why takes one package name", name);
            call.files = words;
            return {call, ""};
        case CliCommand::Install:
        case CliCommand::Needs:
            // The options are refused before the test for an empty list, so "install --x" names
            // the unknown option.
            for (const std::string& word : words)
                if (word.rfind("-", 0) == 0 && word.size() > 1)
                    return Wrong("unknown option " + word, name);
            if (words.empty())
                return Wrong(
                    call.command == CliCommand::Needs ? "no package given" : "no file given", name);
            call.files = words;
            return {call, ""};
        // No row of the table has these values, so a command word does not lead here; the cases
        // keep the switch complete.
        case CliCommand::Help:
        case CliCommand::Version:
            break;
    }
    return {call, ""};
}
