// The command line: its calls as a table of arguments and outcomes, and each command on the
// test model through a console that records what it wrote.
#include <gtest/gtest.h>

#include <memory>

#include "cli/cli_call.h"
#include "cli/cli_run.h"
#include "cli/console_user_interface.h"
#include "packages/package_header.h"
#include "platform/posix/posix_parallel_work.h"
#include "test_support.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/model/model_file_inspector.h"
#include "tests/model/model_file_system.h"
#include "uz2_decoder.h"

namespace {

// The table goes through ParseCliArguments alone, so no console, game or file is involved. That is
// why a call like "export /srv/redirect --all" is ok here, whether or not the folder exists.
TEST(CliCall, ParsesCallsAndRefusesWrongOnes) {
    // An outcome other than "ok" is a fragment to be found in the error, not the whole message.
    // The wording around it may change freely, but a reworded fragment must be changed here too.
    const struct {
        std::vector<std::string> arguments;
        const char* outcome;  // "ok" or a word of the error
    } cases[] = {
        {{"list"}, "ok"},
        {{"--game", "/games/ut2004", "check"}, "ok"},
        {{"move", "--all"}, "ok"},
        {{"move", "--kind", "maps", "--kind", "Textures"}, "ok"},
        {{"move", "DM-A.ut2", "T.utx"}, "ok"},
        {{"delete", "--yes", "--", "--odd-name.u"}, "ok"},
        {{"export", "/srv/redirect", "--all"}, "ok"},
        {{"compress", "a.ut2", "b.utx", "-o", "out"}, "ok"},
        {{"decompress", "a.ut2.uz2", "-o", "out"}, "ok"},
        {{"install", "a.ut2.uz2", "pack.ut2mod"}, "ok"},
        {{"--help"}, "ok"},
        {{"--version"}, "ok"},
        {{}, "no command"},
        {{"tidy"}, "unknown command"},
        {{"--game"}, "needs a folder"},
        {{"--fast", "list"}, "unknown option"},
        {{"list", "extra"}, "unexpected"},
        {{"move"}, "nothing selected"},
        {{"move", "--all", "DM-A.ut2"}, "one of"},
        {{"move", "--kind"}, "needs a kind"},
        {{"move", "--kind", "Maps/../x"}, "unknown kind"},
        {{"move", "--yes", "--all"}, "unknown option"},
        {{"export", "--all"}, "needs a folder"},
        {{"compress", "a.ut2"}, "-o"},
        {{"compress", "-o", "out"}, "no file"},
        {{"decompress", "a.ut2", "-o", "out"}, "no .uz2"},
        {{"install"}, "no file"},
        {{"prune"}, "ok"},
        {{"move", "--make-folders", "--all"}, "ok"},
        {{"delete", "--make-folders", "--all"}, "unknown option"},
        {{"prune", "--yes"}, "ok"},
        {{"prune", "DM-A.ut2"}, "unexpected"},
        {{"delete", "--yes", "--redundant"}, "ok"},
        {{"move", "--not-installed"}, "ok"},
        {{"export", "/srv/redirect", "--redundant"}, "ok"},
        {{"move", "--not-installed", "--all"}, "one of"},
        {{"move", "--redundant", "--not-installed"}, "one of"},
        {{"delete", "--yes", "--even-if-needed", "--with-needs", "T.utx"}, "ok"},
        {{"export", "/srv/redirect", "--with-needs", "--kind", "Maps"}, "ok"},
        {{"move", "--even-if-needed", "--all"}, "unknown option"},
        {{"pack", "night.zip", "--with-needs", "DM-A.ut2"}, "ok"},
        {{"pack", "--all"}, "needs an archive"},
        {{"pack", "night.zip"}, "nothing selected"},
        {{"redirect", "/var/www/uz", "--delete", "--skip-from", "/srv/client"}, "ok"},
        {{"redirect"}, "needs its folder"},
        {{"redirect", "/var/www/uz", "--skip-from"}, "needs a folder"},
        {{"redirect", "a", "b"}, "unexpected"},
    };
    // The checks in this loop are EXPECTs, so one wrong row does not hide the rows after it. The
    // joined words in call are printed on failure to tell the rows apart; for the row without
    // arguments that text is empty.
    for (const auto& c : cases) {
        const CliParse parse = ParseCliArguments(c.arguments);
        std::string call;
        for (const std::string& word : c.arguments) call += word + " ";
        // The outcome is a const char*, so it is wrapped in a std::string to compare the text; a
        // bare == would compare pointers.
        if (std::string(c.outcome) == "ok") {
            EXPECT_TRUE(parse.call) << call << ": " << parse.error;
        } else {
            EXPECT_FALSE(parse.call) << call;
            EXPECT_NE(parse.error.find(c.outcome), std::string::npos)
                << call << ": " << parse.error;
            // A refusal has to carry the usage text as well as the reason, whichever rule refused
            // the call.
            EXPECT_NE(parse.error.find("usage: tarnbrook"), std::string::npos) << call;
        }
    }
    // A repeated --kind adds to the list in the order given, and the spelling is normalised on the
    // way: "maps" becomes "Maps" and "SOUNDS" becomes "Sounds".
    const CliParse kinds = ParseCliArguments({"move", "--kind", "maps", "--kind", "SOUNDS"});
    EXPECT_EQ(kinds.call->selection.kinds, (std::vector<std::string>{"Maps", "Sounds"}));
}

// "tarnbrook COMMAND --help" is that command's usage, not a wrong option.
TEST(CliCall, ACommandsHelpIsItsUsage) {
    for (const char* command : {"compress", "move", "prune", "install"}) {
        SCOPED_TRACE(command);
        const CliParse parse = ParseCliArguments({command, "--help"});
        // This must be an ASSERT, because the next lines dereference parse.call. It leaves the
        // whole test, so the commands after a failing one are not tried.
        ASSERT_TRUE(parse.call) << parse.error;
        // Help for a command is parsed as the command Help, with the word before --help kept in
        // helpFor. "compress --help" therefore passes although compress alone would be refused for
        // its missing files and -o.
        EXPECT_EQ(parse.call->command, CliCommand::Help);
        EXPECT_EQ(parse.call->helpFor, command);
        // rfind with position 0 can match only at the start, so this is a "starts with" test: the
        // long help must open with the same usage text that UsageOf gives.
        EXPECT_EQ(CommandHelpText(command).rfind(UsageOf(command), 0), 0u);
    }
    // After "--" it is a name like any other.
    const CliParse named = ParseCliArguments({"move", "--", "--help"});
    ASSERT_TRUE(named.call);
    // Had the parser still taken --help as an option here, the command would be Help. As a plain
    // name it also counts as the selection, without which move is refused.
    EXPECT_EQ(named.call->command, CliCommand::Move);
}

// The joint depends on how a line ends: after a full stop the next line follows with a blank,
// otherwise with "; ". So "done." and "Written: 2" are joined by a blank, and "Written: 2" and
// "Skipped" by a semicolon. The "\\r\\" in the path is a backslash and the letter r, not a
// carriage return, and has to survive.
TEST(CliLines, ABoxIsOneLine) {
    EXPECT_EQ(OneLine("Export to D:\\r\\ done.\nWritten: 2\nSkipped (already there): 0"),
              "Export to D:\\r\\ done. Written: 2; Skipped (already there): 0");
    // Windows line ends and the empty line between the paragraphs collapse into a single blank,
    // with no stray semicolon for the empty line.
    EXPECT_EQ(OneLine("The cache index is held.\r\n\r\nQuit the game."),
              "The cache index is held. Quit the game.");
}

// The console of a test: the test model's files under drive C:, what was written kept.
class TestConsole : public Console {
  public:
    // The tests hand their arguments straight to RunCli, so there is nothing to report here.
    std::vector<std::string> Arguments() override { return {}; }
    FileSystem& files() override { return files_; }
    FileInspector& inspector() override { return inspector_; }
    AnsiCodePage& codePage() override { return codePage_; }
    ParallelWork& parallel() override { return parallel_; }
    // Output is appended, not replaced. A test that calls RunCli several times has to clear out
    // and err itself, or an exact comparison also sees the earlier runs; CliRig::Run does so.
    void WriteOut(const std::string& text) override { out += text; }
    void WriteError(const std::string& text) override { err += text; }
    bool ErrorIsTerminal() override { return false; }
    bool InputIsTerminal() override { return terminal; }
    // The same answer is given to each question, since nothing uses it up. Left unset, it reads as
    // no line at all.
    std::optional<std::string> ReadLine() override { return answer; }
    // This is the path of kIndex, which is how commands without --game find the test game. A test
    // that puts no file there has no game to find.
    std::vector<std::string> UsualIndexPaths() override {
        return {"C:\\Games\\UT2004\\Cache\\cache.ini"};
    }
    // Test paths are already in the Windows form the model takes, so both translations between the
    // user's form and the program's hand the text back unchanged.
    std::string PathFromUser(const std::string& path) override { return path; }
    std::string TextForUser(const std::string& text) override { return text; }

    ModelFileSystem files_;
    // inspector_ is built from files_, and members are initialised in the order they are declared,
    // so files_ has to stay above it.
    ModelFileInspector inspector_{files_};
    ModelAnsiCodePage codePage_;
    PosixParallelWork parallel_{2};
    std::string out, err;
    // False by default, as in a script: a command that wants a confirmation cannot ask and must be
    // given --yes. Tests of the question set this and answer.
    bool terminal = false;
    std::optional<std::string> answer;
};

// The closing backslash matters, because the tests append folder and file names directly to this.
constexpr char kGame[] = "C:\\Games\\UT2004\\";
constexpr char kIndex[] = "C:\\Games\\UT2004\\Cache\\cache.ini";
// What a command says first of a game it found itself, without --game.
constexpr char kFound[] = "Found Unreal Tournament 2004 in C:\\Games\\UT2004\\.\n";

// A UT2004 game ready for use: four index entries, each with its cached file, and folders for
// three kinds. Two entries are maps, one is a texture, and Odd.zzz has an extension that belongs
// to no kind, so it is the entry that a move cannot place.
struct CliRig {
    TestConsole console;
    CliRig() {
        for (const char* folder : {"Maps", "Textures", "System"})
            console.files_.MakeFolder(std::string(kGame) + folder);
        console.files_.PutFile(kIndex, IndexBytes({"[Cache]", "G1=DM-A.ut2", "G2=T.utx",
                                                   "G3=Odd.zzz", "G4=DM-B.ut2"}));
        // The contents start with the entry's key, so the files differ from one another. They are
        // no real packages; tests that need a readable header overwrite them with PackageBytes or
        // PackageFixture.
        for (const char* guid : {"G1", "G2", "G3", "G4"})
            console.files_.PutFile(std::string(kGame) + "Cache\\" + guid + ".uxx",
                                   std::string("bytes of ") + guid + RandomBytes(70000));
    }
    // Clears only the recorded output. Files and index stay as the last command left them, so
    // successive calls in a test build on each other and their order matters.
    int Run(std::vector<std::string> arguments) {
        console.out.clear();
        console.err.clear();
        return RunCli(arguments, console);
    }
    // Dereferences the result, so the index file must exist when this is called.
    std::string Index() { return *console.files_.FileBytes(kIndex); }
};

TEST(Cli, ListsAndMovesByKindAndByName) {
    CliRig rig;
    EXPECT_EQ(rig.Run({"list"}), kCliDone);
    // One line per entry in index order: file name, key and kind, separated by tabs. An entry
    // without a kind is still listed, with "none" in the last column.
    EXPECT_EQ(rig.console.out,
              "DM-A.ut2\tG1\tMaps\nT.utx\tG2\tTextures\nOdd.zzz\tG3\tnone\nDM-B.ut2\tG4\tMaps\n");
    // Here --game is given the cache folder instead of the game folder, and the game above it is
    // still found.
    EXPECT_EQ(rig.Run({"--game", "C:\\Games\\UT2004\\Cache", "move", "--kind", "Maps"}), kCliDone);
    EXPECT_TRUE(rig.console.files_.Exists("C:\\Games\\UT2004\\Maps\\DM-B.ut2"));
    // Both maps, G1 and G4, have left the index, and the remaining entries keep their order.
    EXPECT_EQ(rig.Index(), IndexBytes({"[Cache]", "G2=T.utx", "G3=Odd.zzz"}));
    // A name no entry has: nothing is done.
    EXPECT_EQ(rig.Run({"move", "T.utx", "Gone.u"}), kCliFailed);
    EXPECT_NE(rig.console.err.find("No entry of the cache index is named Gone.u."),
              std::string::npos);
    EXPECT_TRUE(rig.console.files_.Exists("C:\\Games\\UT2004\\Cache\\G2.uxx"));
    // A failed move is a line of the window's words, and the status says so.
    EXPECT_EQ(rig.Run({"move", "--all"}), kCliFailed);
    EXPECT_EQ(
        rig.console.err,
        kFound +
            std::string(
                "No known directory for file Odd.zzz: no known folder for its kind.\nMoved 1 of 2 "
                "selected entries into the game's folders and out of "
                "C:\\Games\\UT2004\\Cache\\cache.ini.\n"));
    // A failed entry keeps its line in the index, while the moved one is gone: the index follows
    // what happened to each file, not the status of the command.
    EXPECT_EQ(rig.Index(), IndexBytes({"[Cache]", "G3=Odd.zzz"}));
}

// --kind names a kind as the game's ini spells its folder, in any letter case, and a folder of
// the ini's own (--kind MyMaps); a kind the game has not is a failure that names its kinds.
TEST(Cli, KindsAreTheGamesFoldersInAnyCase) {
    TestConsole console;
    const std::string game = "C:\\Games\\UT\\";
    // The Paths lines define the kinds of this game. Their order and spelling come back in the
    // error message further down, where the first folder is System and the maps folder is in lower
    // case.
    console.files_.PutFile(game + "System\\UnrealTournament.ini",
                           "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../maps/*.unr\r\n"
                           "Paths=../MyMaps/*.umap\r\nPaths=../Textures/*.utx\r\n");
    for (const char* folder : {"maps", "MyMaps", "Textures", "System"})
        console.files_.MakeFolder(game + folder);
    console.files_.PutFile(game + "Cache\\cache.ini",
                           IndexBytes({"[Cache]", "G1=CTF-Face.unr", "G2=Extra.umap", "G3=T.utx"}));
    for (const char* guid : {"G1", "G2", "G3"})
        console.files_.PutFile(game + "Cache\\" + guid + ".uxx", std::string("bytes of ") + guid);
    // Puts --game and the folder before the command and clears the recorded output, so each call
    // works on this game and its messages can be checked alone.
    const auto run = [&](std::vector<std::string> arguments) {
        console.out.clear();
        console.err.clear();
        arguments.insert(arguments.begin(), {"--game", game});
        return RunCli(arguments, console);
    };
    // The parser turns the kind into "Maps" while the ini says "maps", so the match has to ignore
    // letter case. The file then lands in the folder as the ini spells it.
    EXPECT_EQ(run({"move", "--kind", "Maps"}), kCliDone) << console.err;
    EXPECT_TRUE(console.files_.Exists(game + "maps\\CTF-Face.unr"));
    EXPECT_EQ(run({"move", "--kind", "mymaps"}), kCliDone) << console.err;
    EXPECT_TRUE(console.files_.Exists(game + "MyMaps\\Extra.umap"));
    // The status is kCliFailed, not kCliWrongCall: StaticMeshes is a word the parser accepts, and
    // it can be refused only once this game's ini has been read.
    EXPECT_EQ(run({"move", "--kind", "StaticMeshes"}), kCliFailed);
    EXPECT_NE(console.err.find("Unreal Tournament has no kind StaticMeshes; its kinds are System, "
                               "maps, MyMaps, Textures and None."),
              std::string::npos)
        << console.err;
    EXPECT_EQ(*console.files_.FileBytes(game + "Cache\\cache.ini"),
              IndexBytes({"[Cache]", "G3=T.utx"}));
}

// --game given the cache folder that the game's CachePath names, whatever its name.
TEST(Cli, TheGameTakesTheCacheFolderItsIniNames) {
    TestConsole console;
    const std::string game = "C:\\Games\\Deus Ex\\";
    // CachePath is relative to the System folder, so "../DownloadCache" is the folder beside
    // System.
    console.files_.PutFile(game + "System\\DeusEx.ini",
                           "[Core.System]\r\nCachePath=../DownloadCache\r\nPaths=../Maps/*.dx\r\n");
    console.files_.PutFile(game + "DownloadCache\\cache.ini",
                           IndexBytes({"[Cache]", "0123456789ABCDEF0123456789ABCDEF=DX-Net.dx"}));
    // The kind Maps in the listing shows that the ini was found from the cache folder, since only
    // its Paths line ties *.dx to Maps.
    EXPECT_EQ(RunCli({"--game", game + "DownloadCache", "list"}, console), kCliDone) << console.err;
    EXPECT_EQ(console.out, "DX-Net.dx\t0123456789ABCDEF0123456789ABCDEF\tMaps\n");
}

// With --json, a command that was understood and failed before its own document still writes
// one, with an error field; a wrong call stays a usage message alone.
TEST(Cli, EveryFailureWithJsonIsOneDocument) {
    CliRig rig;
    // The selection fails after the game was found, so the document can still name both the
    // command and the game. The error field holds the same sentence that the text form prints.
    EXPECT_EQ(rig.Run({"--json", "move", "Gone.u"}), kCliFailed);
    EXPECT_NE(rig.console.out.find("\"command\": \"move\""), std::string::npos) << rig.console.out;
    EXPECT_NE(rig.console.out.find("\"error\": \"No entry of the cache index is named Gone.u.\""),
              std::string::npos)
        << rig.console.out;
    EXPECT_NE(rig.console.out.find("\"name\": \"Unreal Tournament 2004\""), std::string::npos);

    EXPECT_EQ(rig.Run({"--json", "export", "C:\\Nowhere", "--all"}), kCliFailed);
    EXPECT_NE(rig.console.out.find("\"error\": "), std::string::npos) << rig.console.out;

    // No game is found at this folder, so the document says null for it instead of leaving the
    // field out, and still carries the error.
    EXPECT_EQ(rig.Run({"--json", "--game", "C:\\Empty", "list"}), kCliFailed);
    EXPECT_NE(rig.console.out.find("\"game\": null"), std::string::npos) << rig.console.out;
    EXPECT_NE(rig.console.out.find("\"error\": "), std::string::npos);

    // A move without a selection is refused by the parser, before there is a command to report on,
    // so standard output stays empty.
    EXPECT_EQ(rig.Run({"--json", "move"}), kCliWrongCall);
    EXPECT_EQ(rig.console.out, "");
}

// needs: one line a need, with where the game finds it; JSON with the fields the README names;
// a name no package has fails.
TEST(Cli, NeedsNamesEachNeedAndWhereItIsFound) {
    CliRig rig;
    const std::string game = kGame;
    // Replaces the filler bytes of G1 with a package whose needs can be read. The names in the
    // last argument come on top of Core, which the output lists first.
    rig.console.files_.PutFile(
        game + "Cache\\G1.uxx",
        PackageFixture(128, {1, 1, 1, 1}, "m", 1, 29, kPackageTag, {"T", "GoneTex"}));
    // Finding a need missing is a result and not a failure, so the status is kCliDone even with
    // two of the three needs missing.
    EXPECT_EQ(rig.Run({"needs", "DM-A.ut2"}), kCliDone) << rig.console.err;
    // T.utx is the cached entry G2.
    EXPECT_EQ(rig.console.out,
              "DM-A.ut2\tCore\tmissing\t\t\n"
              "DM-A.ut2\tT\tcached\tC:\\Games\\UT2004\\Cache\\G2.uxx\tG2\n"
              "DM-A.ut2\tGoneTex\tmissing\t\t\n");
    // With Core.u in System the same need is now found as installed, which gives the JSON run one
    // need of each sort: installed, cached and missing.
    rig.console.files_.PutFile(game + "System\\Core.u", PackageBytes(128, {3, 3, 3, 3}));
    EXPECT_EQ(rig.Run({"--json", "needs", "DM-A.ut2"}), kCliDone);
    EXPECT_NE(rig.console.out.find("\"command\": \"needs\""), std::string::npos);
    EXPECT_NE(rig.console.out.find("\"found\": \"installed\""), std::string::npos)
        << rig.console.out;
    EXPECT_NE(rig.console.out.find("\"key\": \"G2\""), std::string::npos);
    // This compares the line break and indentation too, so a change to the layout of the JSON
    // breaks it. The null follows directly after "missing", which ties it to that need.
    EXPECT_NE(rig.console.out.find("\"found\": \"missing\",\n          \"path\": null"),
              std::string::npos)
        << rig.console.out;
    EXPECT_EQ(rig.Run({"needs", "Nothing.u"}), kCliFailed);
    EXPECT_NE(rig.console.err.find("No package named Nothing.u"), std::string::npos);
}

// why: every copy of a name in the game's order, the installed one loaded first, and the
// mismatch of a cached version whose GUID the installed copy has not; as text and JSON.
TEST(Cli, WhyNamesEveryCopyAndAVersionMismatch) {
    CliRig rig;
    const std::string game = kGame;
    // The two copies share a name but differ in GUID, which is what makes the mismatch. Their
    // differing last numbers, 3 and 1, come back in the fifth column of the output.
    const std::array<uint32_t, 4> installed{0xA, 1, 1, 1}, cached{0xB, 2, 2, 2};
    rig.console.files_.PutFile(game + "Maps\\DM-A.ut2", PackageBytes(128, installed, "i", 3));
    rig.console.files_.PutFile(game + "Cache\\G1.uxx", PackageBytes(128, cached, "c", 1));
    EXPECT_EQ(rig.Run({"why", "DM-A.ut2"}), kCliDone) << rig.console.err;
    const std::string in = GuidText(installed), ca = GuidText(cached);
    // The columns are place, path, key, GUID, the number given to PackageBytes, size and note. The
    // installed copy has no key, hence its two tabs in a row. The sizes are read from the model,
    // so the test does not depend on how long a fixture is.
    EXPECT_EQ(rig.console.out,
              "installed\tC:\\Games\\UT2004\\Maps\\DM-A.ut2\t\t" + in + "\t3\t" +
                  std::to_string(rig.console.files_.FileBytes(game + "Maps\\DM-A.ut2")->size()) +
                  "\tloads first\n"
                  "cached\tC:\\Games\\UT2004\\Cache\\G1.uxx\tG1\t" +
                  ca + "\t1\t" +
                  std::to_string(rig.console.files_.FileBytes(game + "Cache\\G1.uxx")->size()) +
                  "\t\n");
    // The warning goes to the error stream, which leaves the table on standard output free of
    // other lines. The command still counts as done.
    EXPECT_NE(rig.console.err.find("Version mismatch"), std::string::npos);
    // The name is given without its extension this time and still finds both copies.
    EXPECT_EQ(rig.Run({"--json", "why", "DM-A"}), kCliDone);
    EXPECT_NE(rig.console.out.find("\"mismatch\": true"), std::string::npos) << rig.console.out;
    EXPECT_NE(rig.console.out.find("\"loads_first\": true"), std::string::npos);
    // The same bytes cached as installed: no mismatch.
    rig.console.files_.PutFile(game + "Cache\\G1.uxx", PackageBytes(128, installed, "i", 3));
    EXPECT_EQ(rig.Run({"--json", "why", "DM-A.ut2"}), kCliDone);
    EXPECT_NE(rig.console.out.find("\"mismatch\": false"), std::string::npos);
    // A name without any copy is a failure of the command, while a missing name, as in the next
    // call, is a wrong call.
    EXPECT_EQ(rig.Run({"why", "Nowhere.u"}), kCliFailed);
    EXPECT_EQ(rig.Run({"why"}), kCliWrongCall);
}

TEST(Cli, DeletesOnlyWhenToldOrAnswered) {
    CliRig rig;
    // The input is no terminal and --yes is not given, so nobody can confirm. The call is refused,
    // and the message has to point to --yes.
    EXPECT_EQ(rig.Run({"delete", "T.utx"}), kCliWrongCall);
    EXPECT_NE(rig.console.err.find("--yes"), std::string::npos);
    rig.console.terminal = true;
    rig.console.answer = "n";
    // Answering no ends with kCliFailed, so a caller can tell a declined deletion from a finished
    // one.
    EXPECT_EQ(rig.Run({"delete", "T.utx"}), kCliFailed);
    // The question is written to the error stream, after the line that names the game found, and
    // nothing follows it once it is declined.
    EXPECT_EQ(rig.console.err, kFound + std::string("Really Delete From Cache? [y/N] "));
    EXPECT_TRUE(rig.console.files_.Exists("C:\\Games\\UT2004\\Cache\\G2.uxx"));
    rig.console.answer = "y";
    EXPECT_EQ(rig.Run({"delete", "T.utx"}), kCliDone);
    rig.console.terminal = false;
    // The input is no terminal again, so this passes only because --yes replaces the question. The
    // kind takes G1 and G4; T.utx went with the "y" before, which leaves G3 alone in the index.
    EXPECT_EQ(rig.Run({"delete", "--yes", "--kind", "maps"}), kCliDone);
    EXPECT_EQ(rig.Index(), IndexBytes({"[Cache]", "G3=Odd.zzz"}));
    EXPECT_FALSE(rig.console.files_.Exists("C:\\Games\\UT2004\\Cache\\G1.uxx"));
}

TEST(Cli, ExportsCompressesAndDecompressesWithoutReplacing) {
    CliRig rig;
    rig.console.files_.MakeFolder("D:\\Redirect");
    // The entries of kind Maps are DM-A.ut2 and DM-B.ut2, hence "Written: 2". Export copies: the
    // cached files are still there and are compared below.
    EXPECT_EQ(rig.Run({"export", "D:\\Redirect", "--kind", "Maps"}), kCliDone);
    EXPECT_NE(rig.console.err.find("Export to D:\\Redirect\\ done. Written: 2;"), std::string::npos)
        << rig.console.err;
    const std::string uz2 = *rig.console.files_.FileBytes("D:\\Redirect\\DM-A.ut2.uz2");
    // Decoding the export must give back the cached file byte for byte. EXPECT_TRUE with == is
    // used for long contents because EXPECT_EQ would print both sides, here some 70,000 random
    // bytes each, on a failure.
    EXPECT_TRUE(DecodeUz2(uz2).bytes ==
                *rig.console.files_.FileBytes(std::string(kGame) + "Cache\\G1.uxx"));

    rig.console.files_.MakeFolder("D:\\Out");
    EXPECT_EQ(rig.Run({"decompress", "D:\\Redirect\\DM-A.ut2.uz2", "-o", "D:\\Out"}), kCliDone);
    EXPECT_TRUE(rig.console.files_.FileBytes("D:\\Out\\DM-A.ut2") ==
                rig.console.files_.FileBytes(std::string(kGame) + "Cache\\G1.uxx"));
    // Compressing the unpacked file again must give exactly the bytes that export wrote, so both
    // commands have to produce the same form and the result may not vary from run to run.
    EXPECT_EQ(rig.Run({"compress", "D:\\Out\\DM-A.ut2", "-o", "D:\\Out"}), kCliDone);
    EXPECT_TRUE(rig.console.files_.FileBytes("D:\\Out\\DM-A.ut2.uz2") == uz2);
    // Never over an existing file.
    EXPECT_EQ(rig.Run({"decompress", "D:\\Redirect\\DM-A.ut2.uz2", "-o", "D:\\Out"}), kCliFailed);
    // DM-A.ut2 is there from the first decompress. The comparison is exact, so it also shows that
    // decompress does not announce a game.
    EXPECT_EQ(rig.console.err, "D:\\Out\\DM-A.ut2 exists already and was not replaced.\n");
    rig.console.files_.PutFile("D:\\Out\\Bad.ut2.uz2", "junk bytes");
    EXPECT_EQ(rig.Run({"decompress", "D:\\Out\\Bad.ut2.uz2", "-o", "D:\\Out"}), kCliFailed);
    // Broken input must leave nothing under the final name, not even an empty or partial file.
    EXPECT_FALSE(rig.console.files_.Exists("D:\\Out\\Bad.ut2"));
}

// compress writes the form of the game it works for: .uz for a game of the first engine,
// unless --format names the other.
TEST(Cli, CompressesInTheGamesOwnForm) {
    CliRig rig;
    // This ini is all there is of the game: no index and no cache folder. It is enough for --game
    // to choose the form, so compress must not ask for a cache.
    rig.console.files_.PutFile("D:\\UT\\System\\UnrealTournament.ini", "[Core.System]\r\n");
    rig.console.files_.PutFile("D:\\Get\\CTF-Face.unr", PackageBytes(69, {5, 6, 7, 8}));
    rig.console.files_.MakeFolder("D:\\Out");
    EXPECT_EQ(rig.Run({"--game", "D:\\UT", "compress", "D:\\Get\\CTF-Face.unr", "-o", "D:\\Out"}),
              kCliDone);
    EXPECT_TRUE(rig.console.files_.Exists("D:\\Out\\CTF-Face.unr.uz"));
    EXPECT_FALSE(rig.console.files_.Exists("D:\\Out\\CTF-Face.unr.uz2"));
    // Same game and same source as before, so --format alone makes the difference. The earlier .uz
    // file does not stand in the way, because the names differ.
    EXPECT_EQ(rig.Run({"--game", "D:\\UT", "compress", "--format", "uz2", "D:\\Get\\CTF-Face.unr",
                       "-o", "D:\\Out"}),
              kCliDone);
    EXPECT_TRUE(rig.console.files_.Exists("D:\\Out\\CTF-Face.unr.uz2"));
    // UT2004, found where it is usually installed, takes .uz2.
    EXPECT_EQ(rig.Run({"compress", "D:\\Get\\CTF-Face.unr", "-o", "D:\\Get"}), kCliDone);
    EXPECT_TRUE(rig.console.files_.Exists("D:\\Get\\CTF-Face.unr.uz2"));
}

TEST(Cli, InstallsAndTellsWhatBecameOfEachFile) {
    CliRig rig;
    rig.console.files_.PutFile("D:\\Get\\Skin.utx", PackageBytes(128, {1, 2, 3, 4}));
    EXPECT_EQ(rig.Run({"install", "D:\\Get\\Skin.utx"}), kCliDone);
    // A header line, then one line per file. The note is empty, so the row ends in a tab.
    EXPECT_EQ(rig.console.out,
              "File\tResult\tIn the game folder\tNote\n"
              "Skin.utx\tinstalled\tC:\\Games\\UT2004\\Textures\\Skin.utx\t\n");
    // The second install of Skin.utx is counted as already installed and is no failure. The status
    // comes from Missing.utx alone, which does not keep the other file from being handled.
    EXPECT_EQ(rig.Run({"install", "D:\\Get\\Skin.utx", "D:\\Get\\Missing.utx"}), kCliFailed);
    EXPECT_EQ(rig.console.err,
              kFound + std::string("0 installed; 1 already installed; 1 failed.\n"));
}

// What a script does after a survey: delete --redundant takes only the copies installed byte for
// byte, never one whose installed twin of the same GUID is cut short; move --not-installed
// takes one of two cached versions of a name; prune drops the lines of purged files.
TEST(Cli, SelectsByTheSurveyAndPrunes) {
    TestConsole console;
    // Each GUID stands for one situation: a is installed and cached alike, b is installed but cut
    // short, and c is shared by two cached versions that are not installed.
    const std::array<uint32_t, 4> a{1, 2, 3, 4}, b{5, 6, 7, 8}, c{9, 9, 9, 9};
    const std::string whole = PackageBytes(128, a, RandomBytes(5000), 2);
    const std::string other = PackageBytes(128, b, RandomBytes(5000), 3);
    const std::string older = PackageBytes(128, c, RandomBytes(5000), 1);
    const std::string newer = PackageBytes(128, c, RandomBytes(5000), 4);
    // The keys are only distinct names for the cached files; their digits do not match the GUIDs
    // inside the packages. The two versions of Tex.utx have different keys although both packages
    // carry c.
    const std::string ka = "11111111111111111111111111111111-2",
                      kb = "22222222222222222222222222222222-3";
    const std::string kc1 = "33333333333333333333333333333333-1",
                      kc4 = "44444444444444444444444444444444-4";
    for (const char* folder : {"Maps", "Textures"})
        console.files_.MakeFolder(std::string(kGame) + folder);
    console.files_.PutFile(std::string(kGame) + "Cache\\" + ka + ".uxx", whole);
    console.files_.PutFile(std::string(kGame) + "Maps\\DM-Same.ut2", whole);
    console.files_.PutFile(std::string(kGame) + "Cache\\" + kb + ".uxx", other);
    // The installed twin keeps the first 3000 bytes, with the same header and GUID as the cached
    // file. A comparison by GUID alone would call the cached copy redundant and delete the only
    // whole one.
    console.files_.PutFile(std::string(kGame) + "Maps\\DM-Cut.ut2", other.substr(0, 3000));
    console.files_.PutFile(std::string(kGame) + "Cache\\" + kc1 + ".uxx", older);
    console.files_.PutFile(std::string(kGame) + "Cache\\" + kc4 + ".uxx", newer);
    // The last entry has no cached file; it is the stale line that prune has to find. The two
    // entries named Tex.utx are there to make --not-installed choose.
    console.files_.PutFile(
        kIndex, IndexBytes({"[Cache]", ka + "=DM-Same.ut2", kb + "=DM-Cut.ut2", kc4 + "=Tex.utx",
                            kc1 + "=Tex.utx", "55555555555555555555555555555555-1=Gone.u"}));
    EXPECT_EQ(RunCli({"delete", "--yes", "--redundant"}, console), kCliDone);
    EXPECT_FALSE(console.files_.Exists(std::string(kGame) + "Cache\\" + ka + ".uxx"));
    EXPECT_TRUE(console.files_.FileBytes(std::string(kGame) + "Cache\\" + kb + ".uxx") == other);
    // Both versions want the same place in Textures, so only one can go; trying the other as well
    // would count as a failure. The status kCliDone also shows that Gone.u, which has no cached
    // file to move, was not tried.
    EXPECT_EQ(RunCli({"move", "--not-installed"}, console), kCliDone);
    EXPECT_TRUE(console.files_.FileBytes(std::string(kGame) + "Textures\\Tex.utx") == newer);
    EXPECT_TRUE(console.files_.Exists(std::string(kGame) + "Cache\\" + kc1 + ".uxx"));

    console.err.clear();
    // prune changes the index, so without --yes and without a terminal it is refused, as delete
    // is.
    EXPECT_EQ(RunCli({"prune"}, console), kCliWrongCall);
    EXPECT_EQ(RunCli({"prune", "--yes"}, console), kCliDone);
    EXPECT_NE(console.err.find("Removed 1 stale entry from"), std::string::npos) << console.err;
    // What is left are the entries that still have a cached file: DM-Cut.ut2, whose name is taken
    // by the installed copy, and the older Tex.utx.
    EXPECT_EQ(*console.files_.FileBytes(kIndex),
              IndexBytes({"[Cache]", kb + "=DM-Cut.ut2", kc1 + "=Tex.utx"}));
}

// A game folder as a new ~/.ut2004 has it, without the folders of the kinds: each failed move
// names the missing folder; --make-folders makes it and says so.
TEST(Cli, MovesIntoMissingFoldersOnlyWhenToldToMakeThem) {
    TestConsole console;
    console.files_.MakeFolder(std::string(kGame) + "System");
    console.files_.PutFile(std::string(kGame) + "Cache\\G1.uxx", "map");
    console.files_.PutFile(std::string(kGame) + "Cache\\G2.uxx", "texture");
    console.files_.PutFile(kIndex, IndexBytes({"[Cache]", "G1=DM-A.ut2", "G2=T.utx"}));
    // Each entry fails for its own missing folder, and files and index stay as they were. The
    // second call relies on that, since it moves the same two entries.
    EXPECT_EQ(RunCli({"move", "--all"}, console), kCliFailed);
    // With nothing moved, the summary stops after "the game's folders" and does not name the
    // index, because no entry has left it.
    EXPECT_EQ(
        console.err,
        kFound +
            std::string("Move of DM-A.ut2 failed: the folder C:\\Games\\UT2004\\Maps is missing.\n"
                        "Move of T.utx failed: the folder C:\\Games\\UT2004\\Textures is missing.\n"
                        "Moved 0 of 2 selected entries into the game's folders.\n"));
    console.err.clear();
    EXPECT_EQ(RunCli({"move", "--make-folders", "--all"}, console), kCliDone);
    EXPECT_EQ(
        console.err,
        kFound +
            std::string(
                "Made the folder C:\\Games\\UT2004\\Maps.\nMade the folder "
                "C:\\Games\\UT2004\\Textures.\nMoved 2 entries into the game's folders and out "
                "of C:\\Games\\UT2004\\Cache\\cache.ini.\n"));
    EXPECT_TRUE(console.files_.FileBytes(std::string(kGame) + "Maps\\DM-A.ut2") ==
                std::string("map"));
    EXPECT_TRUE(console.files_.FileBytes(std::string(kGame) + "Textures\\T.utx") ==
                std::string("texture"));
}

// A folder to write into that is not there is said once, and nothing is tried.
TEST(Cli, AMissingOutputFolderIsOneFailure) {
    CliRig rig;
    // Four entries are selected, yet the message appears once: the folder is checked before the
    // entries are taken one by one.
    EXPECT_EQ(rig.Run({"export", "D:\\Nowhere", "--all"}), kCliFailed);
    EXPECT_EQ(
        rig.console.err,
        kFound + std::string("The folder D:\\Nowhere does not exist; nothing was written.\n"));
    rig.console.files_.PutFile("D:\\Get\\A.ut2", "a");
    rig.console.files_.PutFile("D:\\Get\\B.ut2", "b");
    EXPECT_EQ(rig.Run({"compress", "D:\\Get\\A.ut2", "D:\\Get\\B.ut2", "-o", "D:\\Nowhere"}),
              kCliFailed);
    // Unlike export, compress does not say first which game it found, so kFound is not part of the
    // expected text.
    EXPECT_EQ(rig.console.err, "The folder D:\\Nowhere does not exist; nothing was written.\n");
    // An install that wrote nothing shows no destination.
    rig.console.files_.PutFile("D:\\Get\\Cut.utx", PackageBytes(128, {1, 2, 3, 4}).substr(0, 80));
    EXPECT_EQ(rig.Run({"install", "D:\\Get\\Cut.utx"}), kCliFailed);
    // The row has to start right after the header's line break, which is the position on the
    // right. The two tabs after "damaged" enclose the empty destination column. If the row is not
    // there, find gives npos and the comparison fails.
    EXPECT_EQ(rig.console.out.find("Cut.utx\tdamaged\t\t"), 0u + rig.console.out.find('\n') + 1)
        << rig.console.out;
}

// What no command foresaw, here threads that cannot run, ends the command with a message and
// status 1, and leaves no part of the file it was writing.
TEST(Cli, AnUnexpectedErrorEndsWithAMessageAndNoPart) {
    // Claims two threads but throws from both ways of running work, so a command that relies on it
    // meets an exception in the middle of its job.
    class NoThreads : public ParallelWork {
      public:
        int threads() const override { return 2; }
        void Run(int, const std::function<void(int)>&) override {
            throw std::runtime_error("no thread can be started");
        }
        void RunWorkers(int, const std::function<void(int)>&) override {
            throw std::runtime_error("no thread can be started");
        }
        std::unique_ptr<WakeUps> NewWakeUps() override { return nullptr; }
    };
    // This local class hides the Console interface of the same name inside the test. It changes
    // only where parallel() leads; files and recorded output are those of TestConsole.
    class Console : public TestConsole {
      public:
        ParallelWork& parallel() override { return none_; }

      private:
        NoThreads none_;
    } console;
    // 3 << 20 is 3,145,728 bytes, 3 MiB, of random data, so there is real work to hand to the
    // threads.
    console.files_.PutFile("D:\\Get\\Big.ut2", RandomBytes(3 << 20));
    console.files_.MakeFolder("D:\\Out");
    // The exception must not leave RunCli. It becomes a status, and its what() text becomes the
    // end of the message checked next.
    EXPECT_EQ(RunCli({"compress", "D:\\Get\\Big.ut2", "-o", "D:\\Out"}, console), kCliFailed);
    EXPECT_EQ(console.err, "tarnbrook: stopped by an unexpected error: no thread can be started\n");
    // The output folder must be empty, so whatever had been started for Big.ut2.uz2 has to be
    // removed while the exception passes.
    EXPECT_EQ(console.files_.FilesUnder("D:\\Out"), std::vector<std::string>{});
}

TEST(Cli, SaysWhenNoGameIsFound) {
    // Nothing is put into this console's files, so the usual index path leads nowhere. The message
    // then has to tell the user about --game.
    TestConsole console;
    EXPECT_EQ(RunCli({"list"}, console), kCliFailed);
    EXPECT_NE(console.err.find("--game DIR"), std::string::npos);
    console.err.clear();
    // The version needs no game, so it succeeds on the same empty console.
    EXPECT_EQ(RunCli({"--version"}, console), kCliDone);
    EXPECT_EQ(console.out.rfind("tarnbrook ", 0), 0u);
}

// A map and what it needs, as UT2004 players cache them: DM-A needs the texture package T,
// cached only; an installed map needs the cached sound package S. delete keeps what a kept
// package needs, names who needs it and fails, and deletes it with --even-if-needed; a map
// deleted with --with-needs takes its textures along; move --with-needs moves them beside it.
TEST(Cli, DeleteKeepsWhatAKeptPackageNeedsAndWithNeedsTakesItAlong) {
    // Each block below gets a game of its own, because the commands delete and move files. The rig
    // is passed on by pointer, so the console, whose inspector_ was made from files_, stays where
    // it was built.
    const auto rig = [] {
        auto r = std::make_unique<CliRig>();
        ModelFileSystem& files = r->console.files_;
        const std::string game = kGame;
        files.PutFile(kIndex, IndexBytes({"[Cache]", "G1=DM-A.ut2", "G2=T.utx", "G3=S.uax"}));
        files.PutFile(game + "System\\Core.u", PackageBytes(128, {3, 3, 3, 3}));
        // The map asks for "t" while the index says T.utx, so a need has to be matched without
        // regard to letter case.
        files.PutFile(game + "Cache\\G1.uxx",
                      PackageFixture(128, {1, 1, 1, 1}, "m", 1, 29, kPackageTag, {"t"}));
        files.PutFile(game + "Cache\\G2.uxx", PackageBytes(128, {2, 2, 2, 2}));
        files.PutFile(game + "Cache\\G3.uxx", PackageBytes(128, {4, 4, 4, 4}));
        // This map is installed and not in the cache. It shows that packages outside the index
        // count as well when delete looks for who needs a file.
        files.PutFile(game + "Maps\\DM-Home.ut2",
                      PackageFixture(128, {5, 5, 5, 5}, "h", 1, 29, kPackageTag, {"S"}));
        return r;
    };
    {
        auto r = rig();
        // Each of the two is needed by a package that stays: T.utx by a cached map, S.uax by an
        // installed one. Both are kept, and the status is a failure because the command did not do
        // what it was told.
        EXPECT_EQ(r->Run({"delete", "--yes", "T.utx", "S.uax"}), kCliFailed);
        EXPECT_NE(r->console.err.find("T.utx, which DM-A.ut2 needs"), std::string::npos)
            << r->console.err;
        EXPECT_NE(r->console.err.find("S.uax, which DM-Home.ut2 needs"), std::string::npos);
        EXPECT_NE(r->console.err.find("--even-if-needed"), std::string::npos);
        EXPECT_TRUE(r->console.files_.FileBytes(std::string(kGame) + "Cache\\G2.uxx"));
        EXPECT_EQ(r->Run({"--json", "delete", "--yes", "T.utx"}), kCliFailed);
        // With --json the kept files are also listed in a field of their own, so a script need not
        // read the sentences on the error stream.
        EXPECT_NE(r->console.out.find("\"kept_as_needed\": [\n    \"T.utx\""), std::string::npos)
            << r->console.out;
        // The earlier refusals left T.utx in place, so this call still has something to delete.
        EXPECT_EQ(r->Run({"delete", "--yes", "--even-if-needed", "T.utx"}), kCliDone)
            << r->console.err;
        EXPECT_FALSE(r->console.files_.FileBytes(std::string(kGame) + "Cache\\G2.uxx"));
    }
    {
        auto r = rig();
        // T.utx goes without --even-if-needed, because the only package that needs it is deleted
        // in the same call. S.uax stays, as DM-A.ut2 does not need it.
        EXPECT_EQ(r->Run({"delete", "--yes", "--with-needs", "DM-A.ut2"}), kCliDone)
            << r->console.err;
        EXPECT_EQ(r->Index(), IndexBytes({"[Cache]", "G3=S.uax"}));
    }
    {
        auto r = rig();
        // Only the map is named, yet each file lands in the folder of its own kind: the texture in
        // Textures and the map in Maps. Core.u is a need too, but it is installed already and has
        // no entry to move.
        EXPECT_EQ(r->Run({"move", "--with-needs", "DM-A.ut2"}), kCliDone) << r->console.err;
        EXPECT_TRUE(r->console.files_.FileBytes(std::string(kGame) + "Textures\\T.utx"));
        EXPECT_TRUE(r->console.files_.FileBytes(std::string(kGame) + "Maps\\DM-A.ut2"));
        EXPECT_EQ(r->Index(), IndexBytes({"[Cache]", "G3=S.uax"}));
    }
}

// pack: the map and what it needs into one zip under their folders, with its JSON; an archive
// that stands is never replaced.
TEST(Cli, PacksTheSelectionWithWhatItNeeds) {
    CliRig rig;
    ModelFileSystem& files = rig.console.files_;
    const std::string game = kGame;
    // Core.u is installed, so the map's need for it is met. It is not packed: the count below is
    // 2, for the map and its texture.
    files.PutFile(game + "System\\Core.u", PackageBytes(128, {3, 3, 3, 3}));
    files.PutFile(game + "Cache\\G1.uxx",
                  PackageFixture(128, {1, 1, 1, 1}, "m", 1, 29, kPackageTag, {"T"}));
    files.PutFile(game + "Cache\\G2.uxx", PackageBytes(128, {2, 2, 2, 2}));
    files.MakeFolder("D:\\Share");
    EXPECT_EQ(rig.Run({"--json", "pack", "D:\\Share\\night.zip", "--with-needs", "DM-A.ut2"}),
              kCliDone)
        << rig.console.err;
    // Names inside the archive use forward slashes and start at the kind's folder, with no trace
    // of the cache key or the game folder. As the line breaks are compared too, this also fixes
    // the order, the map before its texture.
    EXPECT_NE(
        rig.console.out.find("\"members\": [\n    \"Maps/DM-A.ut2\",\n    \"Textures/T.utx\""),
        std::string::npos)
        << rig.console.out;
    // Even with --json the summary sentence goes to the error stream, so standard output can hold
    // the document by itself.
    EXPECT_NE(rig.console.err.find("Packed 2 packages"), std::string::npos) << rig.console.err;
    // The archive from the first call is the obstacle here. The entry itself is still in the
    // cache, because packing copies and does not move.
    EXPECT_EQ(rig.Run({"pack", "D:\\Share\\night.zip", "DM-A.ut2"}), kCliFailed);
    EXPECT_NE(rig.console.err.find("is there already"), std::string::npos);
}

}  // namespace
