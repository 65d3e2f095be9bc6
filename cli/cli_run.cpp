/*
 * Carries out a command line call on a console. RunCli parses the arguments and answers help,
 * version and wrong calls itself; any other call gets a Session, whose Run picks the command's
 * method. Most commands pass through WithIndex, which finds and loads the cache index into state_
 * first, while install, redirect, compress and decompress need at most a game folder. A selection
 * is made in list_, an in-memory list box that platform_ hands to the command functions along with
 * ui_. Results go to standard output and messages to standard error, and each method's return
 * value becomes the exit status.
 */
#include "cli/cli_run.h"

#include <algorithm>
#include <set>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "cli/cli_call.h"
#include "cli/console_user_interface.h"
#include "cli/json_report.h"
#include "cli/memory_list_box.h"
#include "commands/delete_from_cache.h"
#include "commands/export_for_redirect.h"
#include "commands/failure_boxes.h"
#include "commands/index_loader.h"
#include "commands/install_packages.h"
#include "commands/install_report.h"
#include "commands/move_to_folders.h"
#include "commands/pack_into_archive.h"
#include "commands/package_selection.h"
#include "commands/redirect_sync.h"
#include "commands/remove_stale_entries.h"
#include "commands/selection_commands.h"
#include "commands/startup.h"
#include "commands/uz2_files.h"
#include "files/first_bytes.h"
#include "game/game_locator.h"
#include "game/linux_game_folders.h"
#include "game/purge_setting.h"
#include "packages/download_archive.h"
#include "packages/needed_package_finder.h"
#include "packages/package_copies.h"
#include "packages/package_dependencies.h"
#include "packages/package_needs.h"
#include "packages/package_survey.h"
#include "packages/survey_report.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "util/count_text.h"

#ifndef TARNBROOK_VERSION
// A build that does not set the version itself then prints "tarnbrook 0" for --version.
#define TARNBROOK_VERSION "0"
#endif

namespace {

// The export's folder chooser answered with the folder given.
class GivenFolder : public FolderChoice {
  public:
    explicit GivenFolder(std::string folder) : folder_(std::move(folder)) {}
    // Both arguments are ignored, and a value is returned each time, so the export does not see a
    // chooser that was cancelled.
    std::optional<std::string> ChooseFolder(const std::string&, const std::string&) override {
        return folder_;
    }

  private:
    std::string folder_;
};

// Runs one call. Its methods share state_ (the loaded index), list_ (the selection) and a few
// flags on what was said and written, so a Session is made afresh for each call. It keeps
// references to the call and the console, and both must outlive it.
class Session {
  public:
    // Members are initialised in the order they are declared, not in the order written here.
    // platform_ is built from list_ and ui_, so those two have to stay declared before it. The
    // lambda holds this, and so questions asked through ui_ end up in Confirm.
    Session(const CliCall& call, Console& console)
        : call_(call),
          console_(console),
          ui_(console, [this](const std::string& question) { return Confirm(question); }),
          platform_{list_, ui_, console.files(), console.codePage(), &console.parallel()} {}

    // The command, and with --json a document with its error when it failed before writing
    // its own.
    int Run() {
        const int status = RunCommand();
        // A wrong call gives another status and gets no document, just its message on standard
        // error.
        if (status == kCliFailed) ReportFailure("");
        return status;
    }

    // With --json and no document written yet: one that says what went wrong, `error` or else
    // the last message of a failure.
    void ReportFailure(const std::string& error) {
        // The second test keeps standard output to one document. A command can write its own and
        // still fail, as a Move that left some files behind does.
        if (!call_.json || documentWritten_) return;
        std::string text = error;
        // A complaint made through ui_ comes before the Session's own last message, because Error
        // is also used for plain notices and its text may not be the reason. Both are stored
        // unconverted and pass through TextForUser just once, below.
        if (text.empty()) text = ui_.lastComplaint().empty() ? lastError_ : ui_.lastComplaint();
        // LoadedGameForJson reads state_, which WithIndex alone fills. A failure before that, or
        // one of install or redirect, is therefore reported without a game.
        if (state_.loaded()) {
            const JsonGame game = LoadedGameForJson();
            WriteJson(ErrorJson(CommandName(call_.command), &game, console_.TextForUser(text)));
        } else {
            WriteJson(ErrorJson(CommandName(call_.command), nullptr, console_.TextForUser(text)));
        }
    }

  private:
    int RunCommand() {
        switch (call_.command) {
            case CliCommand::List:
                return WithIndex([this] { return List(); });
            case CliCommand::Check:
                return WithIndex([this] { return Check(); });
            case CliCommand::Move:
                return WithIndex([this] { return Remove(false); });
            case CliCommand::Delete:
                // Tested before the index is loaded. With no terminal the question could not be
                // answered, so the call is refused as wrong instead of being taken as a no.
                if (!call_.yes && !console_.InputIsTerminal()) {
                    Error("delete asks before it deletes: give --yes when no one can answer.");
                    return kCliWrongCall;
                }
                return WithIndex([this] { return Remove(true); });
            case CliCommand::Prune:
                if (!call_.yes && !console_.InputIsTerminal()) {
                    Error("prune asks before it removes lines: give --yes when no one can answer.");
                    return kCliWrongCall;
                }
                return WithIndex([this] { return Prune(); });
            case CliCommand::Export:
                return WithIndex([this] { return Export(); });
            case CliCommand::Pack:
                return WithIndex([this] { return Pack(); });
            case CliCommand::Redirect:
                return Redirect();
            case CliCommand::Compress:
            case CliCommand::Decompress:
                return Convert();
            case CliCommand::Install:
                return Install();
            case CliCommand::Needs:
                return WithIndex([this] { return Needs(); });
            case CliCommand::Why:
                return WithIndex([this] { return Why(); });
            // RunCli answers these two before it makes a Session; the cases are here so that the
            // switch names each command.
            case CliCommand::Help:
            case CliCommand::Version:
                break;
        }
        return kCliWrongCall;
    }

    void WriteJson(const std::string& document) {
        console_.WriteOut(document);
        // From here on ReportFailure stays silent, so each document has to be written through this
        // method and not by WriteOut directly.
        documentWritten_ = true;
    }

    // A report's tab-separated text on standard output: its lines end in CR LF for the
    // clipboard, where a terminal and a script want LF.
    void WriteReport(const std::string& text) {
        std::string out;
        // Drops each carriage return, wherever it stands: "a\tb\r\n" becomes "a\tb\n".
        for (char c : text)
            if (c != '\r') out += c;
        console_.WriteOut(console_.TextForUser(out));
    }

    // Used for notices and summaries as well as failures: it keeps them off standard output, which
    // then holds nothing but the result a script reads. The text is remembered for an error
    // document before it is converted for the console.
    void Error(const std::string& text) {
        lastError_ = text;
        console_.WriteError(console_.TextForUser(text) + "\n");
    }

    bool Confirm(const std::string& question) {
        // With --yes nothing is printed and nothing is read, so the call also works without a
        // terminal.
        if (call_.yes) return true;
        console_.WriteError(question + " [y/N] ");
        const std::optional<std::string> answer = console_.ReadLine();
        // The end of the input gives no answer, and that counts as no, like an empty line or any
        // word other than "y" or "yes" in either letter case.
        const bool yes =
            answer && (*answer == "y" || *answer == "Y" || EqualsIgnoringCase(*answer, "yes"));
        // Sticky: one no is remembered even if a later question is answered yes. Remove then
        // leaves out its summary.
        declined_ = declined_ || !yes;
        return yes;
    }

    // The index to work on: the one of --game, else the first found where the game is usually
    // installed.
    std::optional<std::string> IndexPath() {
        FileSystem& files = console_.files();
        // A folder given with --game is not checked for existence here, and the usual places are
        // not tried as a fallback, so a mistyped path cannot make the command work on another
        // game.
        if (call_.game) return IndexPathOfArgument(files, console_.PathFromUser(*call_.game));
        // The order of Candidates decides when several games are installed: the first whose index
        // file exists wins.
        for (const std::string& path : Candidates())
            if (files.FileExists(path)) return path;
        return std::nullopt;
    }

    // Where the game usually is: the console's own places, then, on Windows, where the window
    // looks at start-up, or on Linux where Linux players have it.
    std::vector<std::string> Candidates() {
        std::vector<std::string> paths = console_.UsualIndexPaths();
        Registry* registry = console_.registry();
        Environment* environment = console_.environment();
        // Without an environment there is nothing more to look up, so the console's own places are
        // the whole list.
        if (!environment) return paths;
        FileSystem& files = console_.files();
        // An environment without a registry is taken as Linux. The layout is read from each
        // folder, since the path of the index depends on it and not just on the folder.
        if (!registry) {
            for (const UsualFolder& usual : LinuxGameFolders(files, *environment)) {
                const std::string folder = AsFolder(usual.folder);
                paths.push_back(
                    IndexPathFor(folder, LayoutOfGameFolder(files, folder, *usual.game)));
            }
            return paths;
        }
        paths.push_back(kDefaultIndexPath);
        // The x86 build is virtualized under Program Files as the game is; the x64 one is not.
        GameSearch search{files, *registry, *environment, sizeof(void*) == 8};
        // One installed folder can give several index paths, and each is added in the order found,
        // which is the order IndexPath and GameFolder try them in.
        for (const UsualFolder& usual : InstalledGameFolders(search))
            for (const std::string& path : IndexPathsOfGameFolder(search, usual))
                paths.push_back(path);
        return paths;
    }

    // A game found where games usually are is named, so that a script's log tells which.
    void NameFoundGame(const Game& game, const std::string& folder) {
        Error("Found " + std::string(game.name) + " in " + console_.PathForUser(folder) + ".");
    }

    // The message when no index or game is found: where it looked.
    std::string NotFound(const char* what) {
        std::string text =
            std::string("No ") + what + " was found where the game is usually installed";
        // The candidates are gathered again to be shown, so the message names the same kind of
        // places that were tried. Two paths read as ". Looked for A, B."; with none that part is
        // left out.
        const std::vector<std::string> looked = Candidates();
        for (size_t i = 0; i < looked.size(); ++i)
            text += (i == 0 ? ". Looked for " : ", ") + console_.PathForUser(looked[i]);
        return text + ". Give the game folder with --game DIR.";
    }

    template <class Work>
    int WithIndex(Work work) {
        // The way into each command that needs state_: the path is found, the index loaded and the
        // game named before the work runs, so the work may use state_ and list_ without asking
        // whether they are filled.
        const std::optional<std::string> path = IndexPath();
        if (!path) {
            Error(NotFound("cache index"));
            return kCliFailed;
        }
        LoadCacheIndex(state_, platform_, *path, UnusableLines::Counted);
        // No message is added here. ReportFailure can take the last complaint made through ui_ for
        // the document.
        if (!state_.loaded()) return kCliFailed;
        // With --game the user already knows which game is meant, so nothing is said.
        if (!call_.game) NameFoundGame(*state_.game.game, state_.gameFolder);
        return work();
    }

    // The game of a document, its paths as the platform writes them.
    JsonGame GameForJson(const Game& game, const std::string& folder, const GameLayout& layout) {
        return {std::string(game.name), console_.PathForUser(folder),
                console_.PathForUser(IndexPathFor(folder, layout))};
    }
    // To be called after a successful load, as it follows the game pointer in state_.
    JsonGame LoadedGameForJson() {
        return GameForJson(*state_.game.game, state_.gameFolder, state_.game.layout);
    }

    int List() {
        if (call_.json) {
            WriteJson(ListJson(LoadedGameForJson(), state_.table, state_.game.layout.classifier));
            return kCliDone;
        }
        // The text form is gathered and written in one piece, one entry a line in the table's
        // order with tabs between the fields. An entry the classifier has no folder for gets
        // "none", so the third column is not left empty.
        std::string out;
        for (const CacheEntry& entry : state_.table.entries()) {
            const std::string_view kind =
                state_.game.layout.classifier.FolderForPackage(entry.fileName);
            out += entry.fileName + "\t" + entry.guid + "\t" +
                   (kind == kNoFolder ? std::string("none") : std::string(kind)) + "\n";
        }
        console_.WriteOut(out);
        return kCliDone;
    }

    int Check() {
        SurveySources sources{console_.files(), console_.inspector(), true};
        const std::vector<SurveyRow> rows =
            SurveyCache(sources, state_.gameFolder, state_.game.layout, state_.table);
        const std::string purge = PurgeNote(console_.files(), state_.game.ini);
        // One word for no kind, as list prints it: a script splits on blanks.
        if (call_.json) {
            // Notes name paths, which the platform writes its own way.
            std::vector<SurveyRow> shown = rows;
            for (SurveyRow& row : shown) row.note = console_.TextForUser(row.note);
            WriteJson(CheckJson(LoadedGameForJson(), shown, console_.TextForUser(purge)));
        } else
            WriteReport(ReportText(rows, "none"));
        // The summary goes to standard error, so a piped report holds rows and nothing else. The
        // status is done whatever the survey found; a script has to read the rows to judge the
        // cache.
        Error(SummaryLine(rows) + (purge.empty() ? "" : " " + purge));
        return kCliDone;
    }

    // Selects the entries of the call in the list, and with --with-needs the cached packages
    // they need; false, with a message, for a name no entry has.
    bool Select() {
        // Stops before the needs are worked out when a kind or name was wrong, since the caller
        // gives up then.
        if (!SelectGiven()) return false;
        if (call_.withNeeds) {
            // The chosen rows are collected before any row is added, so CachedNeedsOf starts from
            // the user's own choice. Row i of the list and entry i of the table are the same
            // package throughout this class, which is why the indexes can be passed between them.
            std::vector<int> chosen;
            for (int i = 0; i < state_.table.count(); ++i)
                if (list_.GetSel(i) > 0) chosen.push_back(i);
            const GameFiles game{console_.files(), console_.inspector(), state_.gameFolder,
                                 state_.game.layout, state_.table};
            for (int i : CachedNeedsOf(game, chosen)) list_.SetSel(true, i);
        }
        return true;
    }

    // Marks the rows for the one kind of selection the parser let through. The first two branches
    // return true even when they select nothing; just a kind the game does not have or a name
    // without an entry makes this false.
    bool SelectGiven() {
        const CacheTable& table = state_.table;
        const CliSelection& selection = call_.selection;
        if (selection.all) {
            SelectAll(table, list_);
            return true;
        }
        if (selection.survey != CliSelection::Survey::None) {
            SurveySources sources{console_.files(), console_.inspector()};
            const std::vector<SurveyRow> rows =
                SurveyCache(sources, state_.gameFolder, state_.game.layout, table);
            // Both choices come from one survey of the cache and differ in the test applied to its
            // rows.
            SelectEntriesWhere(table, list_, rows,
                               selection.survey == CliSelection::Survey::Redundant
                                   ? IsRedundantCopy
                                   : CanBeInstalled);
            return true;
        }
        // Turned false by an unknown kind or name, but the loops go on, so that one run reports
        // all the wrong words instead of the first alone.
        bool known = true;
        const PackageClassifier& classifier = state_.game.layout.classifier;
        for (const std::string& kind : selection.kinds) {
            // The game's own folders, in the letter case its ini writes them ("../maps/").
            const std::vector<std::string_view> folders = classifier.KindFolders();
            // None is no folder and so is not in the list, yet it is a valid kind for each game.
            // Other words reach this point unjudged: the parser accepts "--kind MyMaps", and it is
            // refused here if the loaded game has no such folder. A valid kind with no cached
            // package selects nothing and is no error.
            if (!EqualsIgnoringCase(kind, kNoFolder) &&
                std::none_of(folders.begin(), folders.end(), [&](std::string_view folder) {
                    return EqualsIgnoringCase(folder, kind);
                })) {
                std::string names;
                for (std::string_view folder : folders)
                    names += (names.empty() ? "" : ", ") + std::string(folder);
                Error(std::string(state_.game.game->name) + " has no kind " + kind +
                      "; its kinds are " + names + " and None.");
                known = false;
                continue;
            }
            for (int i = 0; i < table.count(); ++i)
                if (EqualsIgnoringCase(classifier.FolderForPackage(table.entries()[i].fileName),
                                       kind))
                    list_.SetSel(true, i);
        }
        for (const std::string& name : selection.names) {
            bool found = false;
            // The loop does not stop at a match, because the cache can hold several versions under
            // one file name, and a name selects them all.
            for (int i = 0; i < table.count(); ++i) {
                if (EqualsIgnoringCase(table.entries()[i].fileName, name)) {
                    list_.SetSel(true, i);
                    found = true;
                }
            }
            if (!found) {
                Error("No entry of the cache index is named " + name + ".");
                known = false;
            }
        }
        return known;
    }

    // Returns copies in the table's order. Remove still needs them and their number after the
    // command has taken entries out of the table.
    std::vector<CacheEntry> Selected() {
        std::vector<CacheEntry> selected;
        for (int i = 0; i < state_.table.count(); ++i)
            if (list_.GetSel(i) > 0) selected.push_back(state_.table.entries()[i]);
        return selected;
    }

    // Shared by move and delete, which differ in the function called and in the guard. The order
    // matters: the selection is fixed and counted first, missing folders are made next, and only
    // then are files touched.
    int Remove(bool deleting) {
        if (!Select()) return kCliFailed;
        const std::vector<CacheEntry> selected = Selected();
        // The parser sets makeFolders for move alone. A folder that cannot be made ends the
        // command here, before any file has moved.
        if (call_.makeFolders && !MakeFolders(selected)) return kCliFailed;
        // Every Move and Delete has a progress, silent off a terminal, whose Cancel is a signal.
        RemovalPacing pacing;
        // Zero makes the progress start with the first file, however few are selected.
        pacing.progressFrom = 0;
        pacing.rewriteWhenNothingSelected = false;
        // Decides in advance what happens to a cached package that staying packages need, so no
        // question is asked about it: kept by default, deleted with --even-if-needed. It is handed
        // to the delete alone.
        const NeededGuard guard{console_.inspector(), call_.evenIfNeeded
                                                          ? NeededGuard::Answer::Delete
                                                          : NeededGuard::Answer::Keep};
        const RemovalTally tally = deleting ? DeleteFromCache(state_, platform_, pacing, &guard)
                                            : MoveToFolders(state_, platform_, pacing);
        if (!tally.keptAsNeeded.empty()) {
            std::string lines = tally.keptAsNeededText;
            // The text has one line for each kept package. Turning line breaks into semicolons
            // puts it on one line, and the last character, the final separator, is dropped:
            // "a\nb\n" becomes "a;b".
            std::replace(lines.begin(), lines.end(), '\n', ';');
            lines.pop_back();
            Error("Kept in the cache, as packages that stay need " +
                  std::string(tally.keptAsNeeded.size() == 1 ? "it" : "them") + ": " + lines +
                  ". Give --even-if-needed to delete " +
                  (tally.keptAsNeeded.size() == 1 ? "it" : "them") + " too.");
        }
        // Done counts the files that went, never a line that another writer dropped meanwhile.
        const bool rewritten = state_.unwrittenRemovals.empty();
        // What was neither done nor left out as another version of a name. With 10 selected, 7
        // done and 2 left out, 1 has failed and the status is failure.
        const size_t failed = selected.size() - tally.done - tally.leftOut;
        // A question answered no did nothing, which the answer said.
        if (!declined_) Error(RemovalSummary(deleting, tally, selected.size(), rewritten));
        if (call_.json)
            WriteJson(RemovalJson(LoadedGameForJson(), deleting, selected.size(), tally.done,
                                  rewritten, tally.keptAsNeeded));
        // The complaints counted by ui_ are included because a problem can be reported there
        // without showing in the tally.
        return failed > 0 || ui_.errors() > 0 || !rewritten ? kCliFailed : kCliDone;
    }

    // One line for what a Move or Delete did, as prune has.
    std::string RemovalSummary(bool deleting, const RemovalTally& tally, size_t selected,
                               bool rewritten) {
        // Builds one sentence from the parts that apply. A move of 3 out of 5 gives "Moved 3 of 5
        // selected entries into the game's folders and out of PATH."; 1 out of 1 gives "Moved 1
        // entry", while 1 out of 5 keeps the plural because it follows the 5.
        const size_t done = tally.done;
        if (selected == 0)
            return deleting ? "No entry was selected; nothing was deleted."
                            : "No entry was selected; nothing was moved.";
        std::string count = std::to_string(done);
        if (done != selected) count += " of " + std::to_string(selected) + " selected";
        count += done == 1 && done == selected ? " entry" : " entries";
        std::string line = deleting ? "Deleted the cached files of " + count
                                    : "Moved " + count + " into the game's folders";
        // The index is mentioned only if something left it and the file was really rewritten;
        // otherwise the sentence would claim a change that is not on disk.
        if (done > 0 && rewritten) line += deleting ? ", and took them out of " : " and out of ";
        if (done > 0 && rewritten)
            line += console_.PathForUser(IndexPathFor(state_.gameFolder, state_.game.layout));
        if (tally.leftOut > 0)
            line += "; " +
                    CountText(tally.leftOut, "other version of a name", "other versions of names") +
                    " stayed in the cache";
        return line + ".";
    }

    // The game's folders that the selected entries move into and that are missing, made; false,
    // with a message, when one cannot be.
    bool MakeFolders(const std::vector<CacheEntry>& selected) {
        // Remembers the folders made in this call, so many maps going to one folder cause a single
        // creation and a single message.
        std::set<std::string> made;
        for (const CacheEntry& entry : selected) {
            const std::string_view kind =
                state_.game.layout.classifier.FolderForPackage(entry.fileName);
            // A package without a kind has no folder of the game to go to, so there is none to
            // make.
            if (kind == kNoFolder) continue;
            // Joined without a separator, so gameFolder has to end in one. Anything that already
            // stands at the path, even a file, is left alone by the test below.
            const std::string folder = state_.gameFolder + std::string(kind);
            if (made.count(folder) ||
                console_.inspector().KindOf(folder) != FileInspector::Kind::Nothing)
                continue;
            if (!console_.files().CreateFolder(folder)) {
                Error("The folder " + console_.PathForUser(folder) +
                      " could not be made; nothing was moved.");
                // Folders made earlier in the loop stay. The message holds all the same, as Remove
                // runs this before it moves anything.
                return false;
            }
            made.insert(folder);
            Error("Made the folder " + console_.PathForUser(folder) + ".");
        }
        return true;
    }

    int Prune() {
        // The question is asked inside, through ui_ and so through Confirm. The closing box is
        // switched off because the lines below say the same on standard error.
        const StaleRemoval removal =
            RemoveStaleEntries(state_, platform_, console_.inspector(), /*closingBox=*/false);
        if (removal.done && removal.removed > 0)
            Error(
                "Removed " +
                CountText(static_cast<uint64_t>(removal.removed), "stale entry", "stale entries") +
                " from " +
                console_.PathForUser(IndexPathFor(state_.gameFolder, state_.game.layout)) + ".");
        // Told apart from the entries and not tied to removal.done, so freed space is reported
        // even when the index lines could not be taken out.
        if (removal.leftoversRemoved > 0)
            Error("Removed " +
                  CountText(static_cast<uint64_t>(removal.leftoversRemoved), "leftover download",
                            "leftover downloads") +
                  " from the Cache folder, which frees " + SizeText(removal.freed) + ".");
        if (call_.json) WriteJson(PruneJson(LoadedGameForJson(), removal));
        // A leftover that stayed was reported, and fails the command as a failed rewrite does.
        return removal.done && removal.leftoversFailed == 0 ? kCliDone : kCliFailed;
    }

    // False, with one message, when the folder to write into is not there: else each file
    // would fail on its own.
    bool FolderIsThere(const std::string& folder) {
        // A file at that path is refused as well, because just a folder will do. The folder is not
        // created: a mistyped path ends the command with nothing written.
        if (console_.inspector().KindOf(folder) == FileInspector::Kind::Folder) return true;
        Error("The folder " + console_.PathForUser(folder) +
              " does not exist; nothing was written.");
        return false;
    }

    int Export() {
        if (!Select()) return kCliFailed;
        const std::string into = console_.PathFromUser(call_.folder);
        if (!FolderIsThere(into)) return kCliFailed;
        // The folder goes in through the chooser's interface with its closing separator added, so
        // the export code is the same as for a dialog.
        GivenFolder folder(AsFolder(into));
        std::string last;
        const ExportSummary summary = ExportForRedirect(state_, platform_, folder, last);
        if (call_.json)
            WriteJson(ExportJson(LoadedGameForJson(), console_.PathForUser(AsFolder(into)),
                                 state_.game.game->redirect, summary));
        // Skipped files count as success, but at least one file has to be written or skipped. A
        // kind with no cached packages selects nothing, gives 0 + 0 and ends as a failure, so a
        // script notices the empty export.
        const bool done = summary.failed == 0 && summary.notReached == 0 && ui_.errors() == 0 &&
                          summary.written + summary.skipped > 0;
        return done ? kCliDone : kCliFailed;
    }

    // The selected packages into one archive; never over a file that stands there.
    int Pack() {
        if (!Select()) return kCliFailed;
        // The parser stores pack's archive path in the same field as a folder, so here it names a
        // file and does not get a closing separator.
        const std::string archive = console_.PathFromUser(call_.folder);
        const PackSummary summary = PackIntoArchive(state_, platform_, archive, false);
        if (call_.json)
            WriteJson(PackJson(LoadedGameForJson(), console_.PathForUser(archive), summary));
        return summary.written && summary.failed == 0 && ui_.errors() == 0 ? kCliDone : kCliFailed;
    }

    // A server's redirect brought in sync with what it offers; needs no cache index.
    int Redirect() {
        const std::optional<std::pair<std::string, GameOfFolder>> named = GameFolderNamed();
        if (!named) return kCliFailed;
        // References into the optional above, which therefore has to live until the end of the
        // method. state_ stays unloaded here, so the game comes from these two and not from
        // LoadedGameForJson.
        const std::string& gameFolder = named->first;
        const GameOfFolder& found = named->second;
        RedirectOptions options;
        options.folder = console_.PathFromUser(call_.folder);
        options.removeStale = call_.removeStale;
        if (call_.skipFrom) options.clientFolder = console_.PathFromUser(*call_.skipFrom);
        if (!FolderIsThere(options.folder)) return kCliFailed;
        // A client folder that is missing would look like a client that has none of the packages,
        // so the run is refused before anything is written.
        if (options.clientFolder &&
            console_.inspector().KindOf(*options.clientFolder) != FileInspector::Kind::Folder) {
            Error("The client folder " + console_.PathForUser(*options.clientFolder) +
                  " does not exist; nothing was written.");
            return kCliFailed;
        }
        const RedirectReport report =
            SyncRedirect(platform_, console_.inspector(), gameFolder, found, options);
        for (const ServerPackage& package : report.notOffered)
            Error("Not offered: " + package.name + ": " + package.reason + ".");
        // The same row serves two cases: a package the server lists reads "which ServerPackages
        // lists.", and one that another package depends on reads "which X needs."
        for (const MissingPackage& missing : report.missing)
            Error("Missing: " + missing.name + ", which " + missing.neededBy +
                  (missing.neededBy == "ServerPackages" ? " lists." : " needs."));
        for (const std::string& name : report.larger)
            Error("Warning: " + name +
                  " is larger than its package; clients before UT99 469 cannot read it.");
        for (const RedirectReport::Failure& failure : report.failed)
            Error("Redirect of " + failure.name + " failed: " + failure.why + ".");
        // Said after a stopped or partly failed run too, with the counts reached so far. The count
        // for the client install appears only with --skip-from, as it would otherwise be a
        // meaningless 0.
        Error("Redirect " + console_.PathForUser(AsFolder(options.folder)) +
              (report.cancelled ? " (stopped): " : ": ") + std::to_string(report.written.size()) +
              " written, " + std::to_string(report.upToDate.size()) + " up to date, " +
              std::to_string(report.removed.size()) + " removed, " +
              std::to_string(report.notOffered.size()) + " not offered, " +
              std::to_string(report.missing.size()) + " missing" +
              (options.clientFolder
                   ? ", " + std::to_string(report.inClient.size()) + " in the client install"
                   : std::string()) +
              ".");
        if (call_.json)
            WriteJson(RedirectJson(GameForJson(*found.game, gameFolder, found.layout),
                                   console_.PathForUser(AsFolder(options.folder)), report));
        // Missing or not offered packages are reported but do not fail the command; a file that
        // could not be handled or a stop does.
        return report.failed.empty() && !report.cancelled ? kCliDone : kCliFailed;
    }

    int Convert() {
        const bool compress = call_.command == CliCommand::Compress;
        // Collects the failures of all files, so that they are reported together at Finish and
        // their number decides the status.
        FailureBoxes failures(ui_, compress ? "compression" : "decompression");
        const std::string folder = console_.PathFromUser(call_.folder);
        if (!FolderIsThere(folder)) return kCliFailed;
        const size_t count = call_.files.size();
        // One slot for each file, in the order of the arguments. A task writes to its own slot
        // alone, so the threads need no lock.
        std::vector<std::string> whys(count);
        // A vector of char and not of bool: vector<bool> packs its values into shared bits, and
        // threads setting neighbouring ones would race.
        std::vector<char> done(count, 0);
        // The form the game found serves, unless one is asked for.
        RedirectFormat format = RedirectFormat::Uz2;
        // An explicit --format is used without looking for a game, so compress then works on a
        // machine that has none.
        if (compress && call_.format) {
            format = *call_.format;
        } else if (compress) {
            // Without a game the default .uz2 stays; a missing game is no error for compress.
            if (const std::optional<std::string> game = GameFolder())
                format = IdentifyGame(console_.files(), *game).game->redirect;
        }
        // Many .uz files are made side by side, every stage of each spread over the threads.
        if (compress && format == RedirectFormat::Uz && count > 1) {
            std::vector<std::string> sources;
            for (const std::string& file : call_.files)
                sources.push_back(console_.PathFromUser(file));
            CompressToUzFiles(console_.files(), &console_.parallel(), sources, folder, done, whys);
            // The sources were gathered in the order of the arguments, so index i means the same
            // file in sources, done and whys.
            for (size_t i = 0; i < count; ++i)
                if (!done[i]) failures.Report(whys[i], "other");
            failures.Finish();
            return failures.count() > 0 ? kCliFailed : kCliDone;
        }
        // Files side by side are one a thread; one file alone spreads its own work.
        const bool fileByFile = count > 1 && !compress;
        // Null while the files themselves run on the threads, so that a task does not start
        // parallel work inside parallel work.
        ParallelWork* inside = fileByFile ? nullptr : &console_.parallel();
        // Handles the file at one index for both the threaded and the plain loop. It captures by
        // reference, which holds because both loops finish before the method returns.
        auto convert = [&](int i) {
            const std::string source = console_.PathFromUser(call_.files[static_cast<size_t>(i)]);
            std::string& why = whys[static_cast<size_t>(i)];
            done[static_cast<size_t>(i)] =
                compress ? CompressToFolder(console_.files(), inside, source, folder, why, format)
                         : DecompressToFolder(console_.files(), source, folder, why, inside);
        };
        // A .uz2 is compressed on every core chunk by chunk; the rest goes one file a thread,
        // and each file's bytes are those of one thread. A task may not throw: what one meets
        // (no memory) fails its file alone.
        if (fileByFile)
            console_.parallel().Run(static_cast<int>(count), [&](int i) {
                try {
                    convert(i);
                } catch (const std::exception& e) {
                    // The slot in done keeps its initial 0, so the loop below reports this text
                    // like any other failure.
                    whys[static_cast<size_t>(i)] = call_.files[static_cast<size_t>(i)] +
                                                   " was not converted: " + e.what() + ".";
                }
            });
        else
            for (size_t i = 0; i < count; ++i) convert(static_cast<int>(i));
        // Reporting waits until the work is over, so messages come in the order of the arguments
        // and from this thread alone.
        for (size_t i = 0; i < count; ++i)
            if (!done[i]) failures.Report(whys[i], "other");
        failures.Finish();
        return failures.count() > 0 ? kCliFailed : kCliDone;
    }

    // The game folder for installs: that of --game, else of the first usual place that holds
    // a game folder, with or without its index.
    std::optional<std::string> GameFolder() {
        // With --game the folder is worked out from the index path, and where that gives none, the
        // path itself is used. It is not tested for existence, unlike the usual places below.
        if (call_.game) {
            const std::string given = console_.PathFromUser(*call_.game);
            if (const std::optional<std::string> folder =
                    DeriveGameFolder(IndexPathOfArgument(console_.files(), given)))
                return folder;
            return AsFolder(given);
        }
        for (const std::string& path : Candidates()) {
            const std::optional<std::string> folder = DeriveGameFolder(path);
            // Asks for the folder where IndexPath asks for the index file, so a game that has not
            // written a cache index yet can still receive packages.
            if (folder && console_.inspector().KindOf(*folder) == FileInspector::Kind::Folder)
                return folder;
        }
        return std::nullopt;
    }

    // Every copy of a package name the game can load, the one it loads first, and whether an
    // installed copy's GUID is not a cached version's: the "version mismatch" players meet.
    int Why() {
        // The parser lets why through with exactly one word, so front() is valid.
        const std::string& name = call_.files.front();
        PackageCopies found =
            CopiesOfPackage(console_.files(), console_.inspector(), state_.gameFolder,
                            state_.game.layout, state_.table, name);
        if (found.copies.empty()) {
            Error("No copy of " + name + " is installed or cached.");
            return kCliFailed;
        }
        // Converted once in place, so the document and the text show the same spelling.
        for (PackageCopy& copy : found.copies) copy.path = console_.PathForUser(copy.path);
        if (call_.json) {
            WriteJson(WhyJson(LoadedGameForJson(), name, found));
        } else {
            // Seven columns: where, path, key, GUID, generations, size and the mark for the copy
            // that loads first. A value that is not known leaves its column empty instead of
            // dropping it, so a script can count tabs.
            std::string out;
            for (const PackageCopy& copy : found.copies)
                out += std::string(copy.where == PackageCopy::Where::Installed ? "installed"
                                                                               : "cached") +
                       "\t" + copy.path + "\t" + copy.key + "\t" + copy.guid.value_or("") + "\t" +
                       (copy.generations ? std::to_string(*copy.generations) : "") + "\t" +
                       (copy.size ? std::to_string(*copy.size) : "") + "\t" +
                       (copy.loadsFirst ? "loads first" : "") + "\n";
            console_.WriteOut(out);
        }
        // A mismatch is a message and not a failure: the question was answered, so the status is
        // still done.
        if (found.mismatch) Error(MismatchText(name));
        return kCliDone;
    }

    // What each package named needs, and where the game finds each need.
    int Needs() {
        const NeededPackageFinder finder(console_.inspector(), state_.gameFolder,
                                         state_.game.layout, state_.table);
        bool allRead = true;
        std::vector<NeedsOfPackage> packages;
        for (const std::string& argument : call_.files) {
            // A word is tried as a cached package's file name, then as a file on disk, then as an
            // installed package; the first that gives a path wins. "Foo.u" in the cache therefore
            // hides a Foo.u in the current folder.
            std::string path, name = argument;
            for (const CacheEntry& entry : state_.table.entries())
                if (path.empty() && EqualsIgnoringCase(entry.fileName, argument) &&
                    IsUsableInPath(entry.guid))
                    path = CachedFilePath(state_.gameFolder, state_.game.layout, entry.guid);
            if (path.empty() && console_.files().FileExists(console_.PathFromUser(argument))) {
                path = console_.PathFromUser(argument);
                // Results then show the bare file name, while a cached or installed package keeps
                // the word as it was typed.
                name = FileNameOf(path);
            }
            if (path.empty()) {
                // The finder looks packages up without their extension, and just the last dot is
                // cut at: "Foo.u" is looked up as "Foo", and "Foo.v2.u" as "Foo.v2". A word
                // without a dot is used whole.
                const size_t dot = argument.rfind('.');
                const FoundPackage installed =
                    finder.Find(dot == std::string::npos ? argument : argument.substr(0, dot));
                if (installed.where == FoundPackage::Where::Installed) path = installed.path;
            }
            if (path.empty()) {
                Error("No package named " + argument +
                      " is cached or installed, and no such file is there.");
                // The remaining words are still looked at; the failure shows in the status at the
                // end.
                allRead = false;
                continue;
            }
            std::string why;
            const std::optional<PackageNeeds> needs = NeedsOfFile(console_.files(), path, why);
            if (!needs) {
                Error(console_.PathForUser(path) + " " + why);
                allRead = false;
                continue;
            }
            NeedsOfPackage package;
            package.name = name;
            // The needs are resolved one level deep: what a needed package needs in turn is not
            // followed here.
            for (const std::string& need : needs->names) {
                FoundPackage found = finder.Find(need);
                found.path = found.path.empty() ? "" : console_.PathForUser(found.path);
                package.needs.push_back(std::move(found));
            }
            packages.push_back(std::move(package));
        }
        if (call_.json) {
            // If not one package could be read, no document is written here, and Run has
            // ReportFailure write one with the reason. If some could, the document holds those and
            // the status still tells of the failure.
            if (!packages.empty() || allRead) WriteJson(NeedsJson(LoadedGameForJson(), packages));
        } else {
            std::string out;
            for (const NeedsOfPackage& package : packages)
                for (const FoundPackage& need : package.needs)
                    out += package.name + "\t" + need.name + "\t" + WhereId(need.where) + "\t" +
                           need.path + "\t" + need.key + "\n";
            console_.WriteOut(out);
        }
        return allRead ? kCliDone : kCliFailed;
    }

    // The game folder given or found, the game found named; none, with a message, when there
    // is none. For the commands that need a game folder and no cache index.
    std::optional<std::pair<std::string, GameOfFolder>> GameFolderNamed() {
        // Looks for a folder and not an index, so state_ is not touched and its callers carry the
        // game themselves.
        const std::optional<std::string> game = GameFolder();
        if (!game) {
            Error(NotFound("game folder"));
            return std::nullopt;
        }
        GameOfFolder found = IdentifyGame(console_.files(), *game);
        if (!call_.game) NameFoundGame(*found.game, *game);
        return std::make_pair(*game, std::move(found));
    }

    int Install() {
        const std::optional<std::pair<std::string, GameOfFolder>> named = GameFolderNamed();
        if (!named) return kCliFailed;
        const std::string& gameFolder = named->first;
        const GameOfFolder& found = named->second;
        // Converted before the installer sees them, so it gets paths in the program's own form and
        // in the order given.
        std::vector<std::string> chosen;
        for (const std::string& file : call_.files) chosen.push_back(console_.PathFromUser(file));
        InstallReport report;
        {
            // The block ends the progress before the report is printed, so the two do not mix on a
            // terminal.
            const std::unique_ptr<WorkProgress> progress =
                ui_.ShowProgress("Installing Packages", static_cast<int>(chosen.size()));
            report = InstallPackages(chosen, gameFolder, found.layout, console_.files(), *progress);
        }
        // A destination is shown only where a file is: one written, or one that stands there.
        for (InstallRow& row : report.rows) {
            // For the other outcomes nothing stands at the destination, and showing the path would
            // suggest a file there.
            if (row.outcome != InstallOutcome::Installed &&
                row.outcome != InstallOutcome::AlreadyInstalled &&
                row.outcome != InstallOutcome::OtherVersion)
                row.where.clear();
            else
                row.where = console_.PathForUser(row.where);  // the file as it is spelled there
        }
        if (call_.json) {
            // Changed in the JSON branch alone, since WriteReport converts the whole text and the
            // notes would otherwise be converted twice.
            for (InstallRow& row : report.rows) row.note = console_.TextForUser(row.note);
            WriteJson(InstallJson(GameForJson(*found.game, gameFolder, found.layout), report));
        } else
            WriteReport(InstallReportText(report));
        console_.WriteError(InstallSummaryLine(report) + "\n");
        // A package already installed or skipped is no failure. Another version standing in its
        // place is one: nine installed files and one such row end with a failure status.
        for (const InstallRow& row : report.rows)
            if (row.outcome != InstallOutcome::Installed &&
                row.outcome != InstallOutcome::AlreadyInstalled &&
                row.outcome != InstallOutcome::Skipped)
                return kCliFailed;
        return kCliDone;
    }

    // A reference to the CliCall inside the CliParse of RunCli, which outlives the Session.
    const CliCall& call_;
    Console& console_;
    // Holds the selection, one row for each table entry, where a window would have its list. It
    // has to be declared before platform_.
    MemoryListBox list_;
    ConsoleUserInterface ui_;
    Platform platform_;
    // Filled by WithIndex; it stays unloaded for install, redirect, compress and decompress.
    CacheState state_;
    bool declined_ = false;  // a question was answered no
    // Set by WriteJson and read by ReportFailure, so that a run with --json prints one document at
    // most.
    bool documentWritten_ = false;
    std::string lastError_;  // the last message said
};

}  // namespace

// The entry point: arguments in, exit status out. Ordinary problems come back as a status, and
// exceptions from the commands are turned into one below.
int RunCli(const std::vector<std::string>& arguments, Console& console) {
    const CliParse parse = ParseCliArguments(arguments);
    if (!parse.call) {
        // The error already carries the usage on its second line. No JSON is written here, even if
        // --json was among the words, because there is no call to read it from.
        console.WriteError("tarnbrook: " + parse.error + "\n");
        return kCliWrongCall;
    }
    if (parse.call->command == CliCommand::Help) {
        // With helpFor set, from "move --help", the help is for that command alone.
        console.WriteOut(parse.call->helpFor.empty() ? HelpText()
                                                     : CommandHelpText(parse.call->helpFor));
        return kCliDone;
    }
    if (parse.call->command == CliCommand::Version) {
        console.WriteOut(std::string("tarnbrook ") + TARNBROOK_VERSION + "\nbuilt with " +
                         ArchiveLibraryVersions() + "\n");
        return kCliDone;
    }
    // Whatever the commands did not foresee (no memory, threads that cannot run) ends with a
    // message and status 1, never an abort; the parts they were writing are removed on the
    // way out, as for any failure.
    Session session(*parse.call, console);
    // The Session is made outside the try block so that the handlers can still use it to write the
    // error document.
    try {
        const int status = session.Run();
        // Stopped by a signal: the shell's status for it, after what was done was recorded.
        if (const int signal = console.StopSignal()) {
            console.WriteError("tarnbrook: stopped by signal " + std::to_string(signal) +
                               " after the current file.\n");
            // Replaces the command's own status, even a successful one. An interrupt is signal 2
            // and gives 130.
            return 128 + signal;
        }
        return status;
    } catch (const std::exception& e) {
        console.WriteError(std::string("tarnbrook: stopped by an unexpected error: ") + e.what() +
                           "\n");
        // Writes a document if --json was given and none has gone out yet. The message above has
        // already been written, so the reason is seen even if this step fails.
        session.ReportFailure(std::string("stopped by an unexpected error: ") + e.what());
    } catch (...) {
        // For anything thrown that is not a std::exception, where there is no text to show.
        console.WriteError("tarnbrook: stopped by an unexpected error.\n");
        session.ReportFailure("stopped by an unexpected error");
    }
    return kCliFailed;
}
