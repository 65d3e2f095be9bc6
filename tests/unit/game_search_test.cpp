// Finding the game at start-up: the command line, the default index, the installer's registry
// value, Steam's libraries, and the VirtualStore copy under Program Files.
#include <gtest/gtest.h>

#include "commands/index_loader.h"
#include "commands/other_games.h"
#include "commands/startup.h"
#include "game/linux_game_folders.h"
#include "game/purge_setting.h"
#include "game/steam_library_folders.h"
#include "test_support.h"
#include "tests/model/model_registry.h"

namespace {

using Root = Registry::Root;
using View = Registry::View;
using Folders = std::vector<std::string>;

// No value and an empty list are different answers here. Text that parses but names no library
// gives an empty list, and so do an empty file and a file whose root key is another one. Text that
// is cut short, has a brace too few or too many, or leaves a key without its value gives
// std::nullopt.
TEST(SteamLibraryFolders, ReadsBothLayoutsAndRefusesWhatDoesNotParse) {
    struct Case {
        const char* name;
        const char* text;
        std::optional<Folders> folders;
    };
    // Backslashes are escaped twice, once for C++ and once for the file: the four in
    // E:\\\\SteamLibrary are two in the file and one in the folder that comes back. The older
    // layout puts a path straight under a numbered key, next to keys such as TimeNextStatsReport
    // whose values must not be taken for folders.
    const Case cases[] = {
        {"newer layout",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"C:\\\\Program Files "
         "(x86)\\\\Steam\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"13230\"\t\t"
         "\"4123\"\n\t\t}\n\t}\n\t\"1\"\n\t{\n\t\t\"path\"\t\t\"E:\\\\SteamLibrary\"\n\t}\n}\n",
         Folders{"C:\\Program Files (x86)\\Steam", "E:\\SteamLibrary"}},
        {"older layout",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1700000000\"\n\t"
         "\"ContentStatsID\"\t\t\"-1234\"\n\t\"1\"\t\t\"D:\\\\Games\\\\Steam\"\n}\n",
         Folders{"D:\\Games\\Steam"}},
        {"comments, keys in other case, CR LF",
         "// written by Steam\r\n\"LIBRARYFOLDERS\" {\r\n \"2\" { \"PATH\" \"F:\\\\S\" }\r\n}\r\n",
         Folders{"F:\\S"}},
        {"no libraries", "\"libraryfolders\"\n{\n}\n", Folders{}},
        {"another file", "\"AppState\" { \"appid\" \"13230\" }", Folders{}},
        {"empty file", "", Folders{}},
        {"unterminated quote", "\"libraryfolders\" { \"0\" { \"path\" \"C:\\\\S", std::nullopt},
        {"missing brace", "\"libraryfolders\" { \"0\" { \"path\" \"C:\\\\S\" }", std::nullopt},
        {"extra brace", "\"libraryfolders\" { } }", std::nullopt},
        {"key without value", "\"libraryfolders\" { \"0\" }", std::nullopt},
        {"bare word", "libraryfolders { }", std::nullopt},
        {"nested too deep", "\"a\" {{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{{", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseLibraryFolders(c.text), c.folders) << c.name;

    // In the table's nested row the braces follow one another without keys. Here each of the 100
    // braces belongs to a key, so keys and sections alternate as in a real file, and the text ends
    // with all of them open.
    std::string deep = "\"libraryfolders\" ";
    for (int i = 0; i < 100; ++i) deep += "{ \"k\" ";
    EXPECT_EQ(ParseLibraryFolders(deep), std::nullopt);
}

// No backslash at the end: ProgramFilesGame appends \Cache\cache.ini to it, while the game folder
// expected after loading does end in one.
constexpr char kProgramFilesGame[] = "C:\\Program Files (x86)\\UT2004";

// A machine to start on: files, registry and environment, all empty but for Program Files.
struct StartupWorld : Fixture {
    ModelRegistry registry;
    ModelEnvironment environment;
    // The tests fill in files and registry values after this is built, so the search has to see
    // later changes to what it is given. It stands below the registry and the environment because
    // members are constructed in the order of their declaration.
    GameSearch search{files, registry, environment, /*readsVirtualStore=*/true};

    StartupWorld() {
        environment.Set("LOCALAPPDATA", "C:\\users\\player\\AppData\\Local");
        environment.Set("ProgramFiles", "C:\\Program Files");
        environment.Set("ProgramFiles(x86)", "C:\\Program Files (x86)");
    }

    // An index with one entry named after its place, so that a test can tell which loaded.
    void PutIndex(const std::string& path, const std::string& name) {
        // One line under [Cache] gives one row, so a list equal to just this name shows both which
        // index was loaded and that no second one was added to it.
        files.PutFile(path, IndexBytes({"[Cache]", "G=" + name}));
    }
    // The value goes into the given registry view alone, so a case can fill one view and leave the
    // other empty, or give the two different folders.
    void Installer(View view, const std::string& folder) {
        registry.Set(Root::LocalMachine, std::string(kInstalledAppsKey) + "UT2004", kInstallerValue,
                     view, folder);
    }
    // An empty libraryFile means that no file is written at all, which is not the same as an empty
    // file. The library file has a fixed place under C:\Steam, so text for it makes sense only
    // together with a steamPath that leads there.
    void Steam(const std::string& steamPath, const std::string& libraryFile) {
        registry.Set(Root::CurrentUser, kSteamKey, kSteamValue, View::Bits64, steamPath);
        if (!libraryFile.empty())
            files.PutFile("C:\\Steam\\steamapps\\libraryfolders.vdf", libraryFile);
    }
    // A game that the installer put under Program Files, with an index both there and in the
    // player's VirtualStore, where Windows put the game's own writes.
    void ProgramFilesGame() {
        // The registry names the Program Files folder only. The search has to work out the
        // VirtualStore folder from it, and the two different entry names tell which of the two
        // indexes it took.
        Installer(View::Bits32, kProgramFilesGame);
        PutIndex(std::string(kProgramFilesGame) + "\\Cache\\cache.ini", "program files");
        PutIndex(
            "C:\\users\\player\\AppData\\Local\\VirtualStore\\Program Files "
            "(x86)\\UT2004\\Cache\\cache.ini",
            "virtual store");
    }
    // A game in Steam's own folder.
    void SteamGame() {
        // The value has forward slashes and a small drive letter, while the index is stored under
        // C:\Steam, so the search must turn the slashes and find the file in spite of the letter
        // case. Without a library file, Steam's own folder must still be tried.
        Steam("c:/steam", "");
        PutIndex("C:\\Steam\\steamapps\\common\\Unreal Tournament 2004\\Cache\\cache.ini", "steam");
    }
    // Every call works on the same state and list, so a second Start in one test replaces the rows
    // of the first. Without an argument the search alone decides.
    StartupOutcome Start(const std::optional<std::string>& argument = std::nullopt) {
        return LoadIndexAtStartup(state, platform, search, argument);
    }
    std::vector<std::string> Rows() { return list.texts(); }
};

// The world is a struct apart from the test class so that a table test can make a fresh one for
// each case, while the other tests use its members directly.
class StartupTest : public ::testing::Test, protected StartupWorld {};

// Taken together the rows fix the order: the default index, the community installer's folder, the
// registry value, then Steam. A place counts only if an index is there: in the third row the
// 32-bit view names D:\Gone, which has none, and the search goes on to E:\UT2004.
TEST_F(StartupTest, TheFirstPlaceThatHasAnIndexWins) {
    struct Case {
        const char* name;
        // The lambdas capture nothing, so they convert to a plain function pointer. Each is handed
        // the world to change, because the table is built before the worlds of its cases exist.
        void (*arrange)(StartupWorld&);
        const char* loaded;  // the entry name of the index that loads
        // Ends in one backslash whether or not the recorded folder did. Letter case follows the
        // place the folder came from, so "c:/steam" in the registry gives c:\steam\steamapps and
        // so on.
        const char* gameFolder;
    };
    const Case cases[] = {
        {"the installer's 32-bit view",
         [](StartupWorld& t) {
             // The recorded folder ends in a backslash here and has none in the next row; neither
             // a doubled nor a missing one may come out.
             t.Installer(View::Bits32, "D:\\Games\\UT2004\\");
             t.PutIndex("D:\\Games\\UT2004\\Cache\\cache.ini", "installer32");
         },
         "installer32", "D:\\Games\\UT2004\\"},
        {"the installer's 64-bit view",
         [](StartupWorld& t) {
             t.Installer(View::Bits64, "E:\\UT2004");
             t.PutIndex("E:\\UT2004\\Cache\\cache.ini", "installer64");
         },
         "installer64", "E:\\UT2004\\"},
        {"a view without an index gives way to the next",
         [](StartupWorld& t) {
             t.Installer(View::Bits32, "D:\\Gone");
             t.Installer(View::Bits64, "E:\\UT2004");
             t.PutIndex("E:\\UT2004\\Cache\\cache.ini", "installer64");
         },
         "installer64", "E:\\UT2004\\"},
        {"the default index before the installer's",
         [](StartupWorld& t) {
             t.PutIndex(kDefaultIndexPath, "default");
             t.Installer(View::Bits32, "D:\\Games\\UT2004");
             t.PutIndex("D:\\Games\\UT2004\\Cache\\cache.ini", "installer32");
         },
         "default", "c:\\ut2004\\"},
        {"the community installer's folder, with nothing in the registry",
         [](StartupWorld& t) { t.PutIndex(kCommunityIndexPath, "community"); }, "community",
         "C:\\UnrealTournament2004\\"},
        {"the default index before the community installer's",
         [](StartupWorld& t) {
             t.PutIndex(kDefaultIndexPath, "default");
             t.PutIndex(kCommunityIndexPath, "community");
         },
         "default", "c:\\ut2004\\"},
        {"the community installer's folder before the registry's",
         [](StartupWorld& t) {
             t.PutIndex(kCommunityIndexPath, "community");
             t.Installer(View::Bits64, "E:\\UT2004");
             t.PutIndex("E:\\UT2004\\Cache\\cache.ini", "installer64");
         },
         "community", "C:\\UnrealTournament2004\\"},
        {"Steam's own folder", [](StartupWorld& t) { t.SteamGame(); }, "steam",
         "c:\\steam\\steamapps\\common\\Unreal Tournament 2004\\"},
        {"a Steam library on another drive",
         [](StartupWorld& t) {
             // Library 0 is Steam's own folder once more, with no game in it, so the search has to
             // pass over it and go on to library 1.
             t.Steam("c:/steam",
                     "\"libraryfolders\" { \"0\" { \"path\" \"C:\\\\Steam\" } "
                     "\"1\" { \"path\" \"F:\\\\Library\" } }");
             t.PutIndex("F:\\Library\\steamapps\\common\\Unreal Tournament 2004\\Cache\\cache.ini",
                        "library");
         },
         "library", "F:\\Library\\steamapps\\common\\Unreal Tournament 2004\\"},
        {"Steam's machine-wide folder when the user's is not recorded",
         [](StartupWorld& t) {
             // No user value is set, so only this one can lead to D:\Steam. It lies in the 32-bit
             // view, whereas Steam() writes the user's value to the 64-bit one.
             t.registry.Set(Root::LocalMachine, kSteamMachineKey, kSteamMachineValue, View::Bits32,
                            "D:\\Steam");
             t.PutIndex("D:\\Steam\\steamapps\\common\\Unreal Tournament 2004\\Cache\\cache.ini",
                        "steam machine");
         },
         "steam machine", "D:\\Steam\\steamapps\\common\\Unreal Tournament 2004\\"},
        {"the installer before Steam",
         [](StartupWorld& t) {
             t.SteamGame();
             t.Installer(View::Bits32, "D:\\UT");
             t.PutIndex("D:\\UT\\Cache\\cache.ini", "installer32");
         },
         "installer32", "D:\\UT\\"},
        {"the VirtualStore copy under Program Files", [](StartupWorld& t) { t.ProgramFilesGame(); },
         "virtual store",
         "C:\\users\\player\\AppData\\Local\\VirtualStore\\Program Files (x86)\\UT2004\\"},
        {"the x86 build sees Program Files as the game does",
         [](StartupWorld& t) {
             // The files are the same as in the row before. With the flag off the VirtualStore
             // copy is passed over although it exists, and the index under Program Files loads.
             t.search.readsVirtualStore = false;
             t.ProgramFilesGame();
         },
         "program files", "C:\\Program Files (x86)\\UT2004\\"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a world of its own, since an index or registry value left by one row
        // would be found by the next.
        StartupWorld t;
        c.arrange(t);
        const StartupOutcome outcome = t.Start();
        EXPECT_EQ(t.Rows(), std::vector<std::string>{c.loaded});
        EXPECT_EQ(t.state.gameFolder, c.gameFolder);
        // Places tried in vain leave no trace once an index loads: no error, no hint and no box,
        // even where the first registry view led nowhere.
        EXPECT_EQ(outcome.deferredError, std::nullopt);
        EXPECT_EQ(t.ui.listHint(), "");
        EXPECT_TRUE(t.ui.boxes().empty());
    }
}

// An index in use is not treated like a missing one. The search stops there, although D:\UT has an
// index that could be loaded, and the outcome still names the Cache folder of the installation
// found.
TEST_F(StartupTest, AnIndexInUseDecidesWithNothingLoaded) {
    PutIndex(kDefaultIndexPath, "default");
    files.HoldOpen(kDefaultIndexPath);
    Installer(View::Bits32, "D:\\UT");
    PutIndex("D:\\UT\\Cache\\cache.ini", "installer32");
    StartupOutcome outcome = Start();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(ui.label(), "");
    EXPECT_EQ(registry.reads(), 0);  // the default exists: nothing further is looked at
    EXPECT_EQ(outcome.installationCache, "c:\\ut2004\\cache");
    // No box, as for the default index of old; the list says why it is empty.
    EXPECT_EQ(ui.listHint(),
              "The cache index c:\\ut2004\\cache\\cache.ini is in use by another program, most "
              "likely the game, and was not loaded.\r\n\r\nQuit the game, then use File > "
              "Open Cache.ini to load it.");
    EXPECT_TRUE(ui.boxes().empty());

    // Releasing the default index is not enough for the second half, since it would then load. It
    // has to be gone, so that the installer's index is the first one found and is held in its
    // turn.
    files.Release(kDefaultIndexPath);
    files.RemoveFile(kDefaultIndexPath);
    files.HoldOpen("D:\\UT\\Cache\\cache.ini");
    outcome = Start();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(outcome.installationCache, "D:\\UT\\Cache");
    EXPECT_EQ(ui.listHint(), HeldIndexHint("D:\\UT\\Cache\\cache.ini"));
    EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(StartupTest, NothingFoundAnywhereSaysWhereToLookWithoutABox) {
    // Two dead ends of different kinds: a recorded folder without an index, and a library file
    // that does not parse. Neither may turn into an error or a box.
    Installer(View::Bits32, "D:\\Gone");
    Steam("c:/steam", "\"libraryfolders\" { \"0\" { \"path\" ");  // cut short: skipped
    const StartupOutcome outcome = Start();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(state.gameFolder, "");
    EXPECT_EQ(ui.label(), "");
    EXPECT_EQ(ui.listHint(), kNoIndexFoundHint);
    EXPECT_TRUE(ui.boxes().empty());
    // Empty because no installation was found, whereas an index in use leaves its Cache folder
    // here.
    EXPECT_EQ(outcome.installationCache, "");

    // A later load takes the note away.
    PutIndex("D:\\Other\\Cache\\cache.ini", "other");
    LoadCacheIndex(state, platform, "D:\\Other\\Cache\\cache.ini");
    EXPECT_EQ(ui.listHint(), "");
}

// The other games of the family, each where its players have it: after UT2004's places, game
// by game; the File menu offers those not loaded, and the window names the loaded one.
TEST_F(StartupTest, OtherGamesAreFoundAfterUt2004sPlacesAndOffered) {
    // The three games are reached in three ways: Unreal Tournament in a usual folder with no
    // registry value, Killing Floor through a Steam library, and Deus Ex through the installer's
    // registry value.
    files.PutFile("C:\\UnrealTournament\\System\\UnrealTournament.ini",
                  "[Core.System]\r\nPaths=../Maps/*.unr\r\n");
    PutIndex("C:\\UnrealTournament\\Cache\\cache.ini", "ut99");
    Steam("c:/steam", "\"libraryfolders\" { \"1\" { \"path\" \"E:\\\\Games\" } }");
    const std::string kf = "E:\\Games\\steamapps\\common\\KillingFloor";
    files.PutFile(kf + "\\System\\KillingFloor.ini", "[Core.System]\r\n");
    PutIndex(kf + "\\Cache\\cache.ini", "kf");
    registry.Set(Root::LocalMachine, std::string(kInstalledAppsKey) + "Deus Ex", kInstallerValue,
                 View::Bits32, "D:\\DeusEx");
    files.PutFile("D:\\DeusEx\\System\\DeusEx.ini", "[Core.System]\r\n");
    PutIndex("D:\\DeusEx\\Cache\\cache.ini", "deus ex");

    // No UT2004 anywhere: the first other game loads, and the caption names it.
    Start();
    EXPECT_EQ(Rows(), std::vector<std::string>{"ut99"});
    EXPECT_EQ(state.game.game->name, "Unreal Tournament");
    EXPECT_EQ(ui.gameName(), "Unreal Tournament");
    // Three games are on the machine and the loaded one is left out, which leaves two. The last
    // argument caps the list: 16 is more than enough here, and 1 cuts it down to one entry.
    std::vector<OtherGame> others = OtherGames(state, files, search, 16);
    // This has to stop the test when it fails, since the lines below index into the vector.
    ASSERT_EQ(others.size(), 2u);
    EXPECT_EQ(others[0].label, "Killing Floor (E:\\Games\\steamapps\\common\\KillingFloor)");
    EXPECT_EQ(others[0].index, kf + "\\Cache\\cache.ini");
    EXPECT_EQ(others[1].label, "Deus Ex (D:\\DeusEx)");
    EXPECT_EQ(OtherGames(state, files, search, 1).size(), 1u);

    // UT2004's places come first; the others are offered beside it.
    Installer(View::Bits64, "E:\\UT2004");
    PutIndex("E:\\UT2004\\Cache\\cache.ini", "ut2004");
    Start();
    // This index is known only from the registry, which comes after the usual folders among
    // UT2004's own places, and it still wins over Unreal Tournament's usual folder.
    EXPECT_EQ(Rows(), std::vector<std::string>{"ut2004"});
    // UT2004 itself leaves the name empty; only the other games are named.
    EXPECT_EQ(ui.gameName(), "");
    others = OtherGames(state, files, search, 16);
    ASSERT_EQ(others.size(), 3u);
    EXPECT_EQ(others[0].label, "Unreal Tournament (C:\\UnrealTournament)");
    // Unreal Tournament is offered now and takes place 0, so Killing Floor has moved from 0 to 1.
    // The index path of an offer can be passed to LoadCacheIndex as it is.
    LoadCacheIndex(state, platform, others[1].index);
    EXPECT_EQ(Rows(), std::vector<std::string>{"kf"});
    EXPECT_EQ(ui.gameName(), "Killing Floor");
}

TEST_F(StartupTest, TheCommandLineComesFirst) {
    PutIndex(kDefaultIndexPath, "default");
    PutIndex("D:\\Backup\\Cache\\cache.ini", "backup");
    struct Case {
        const char* argument;
        const char* loaded;
        const char* error;  // the start of the box shown once the window is up
    };
    // The argument may name the index, the game folder or its Cache folder, in other letter case
    // and with or without a final backslash. For a folder the message names the index that was
    // tried: D:\Nowhere gives D:\Nowhere\Cache\cache.ini.
    const Case cases[] = {
        {"D:\\Backup\\Cache\\cache.ini", "backup", nullptr},
        {"d:\\backup\\cache\\CACHE.INI", "backup", nullptr},
        {"D:\\Backup", "backup", nullptr},
        {"D:\\Backup\\", "backup", nullptr},
        {"D:\\Backup\\Cache", "backup", nullptr},  // the Cache folder itself
        {"d:\\backup\\CACHE\\", "backup", nullptr},
        {"D:\\Nowhere\\cache.ini", "default",
         "The cache index could not be opened:\nD:\\Nowhere\\cache.ini\n"},
        {"D:\\Nowhere", "default",
         "The cache index could not be opened:\nD:\\Nowhere\\Cache\\cache.ini\n"},
        {"C:\\cache.ini", "default", "This file cannot be loaded as a cache index:\nC:\\cache.ini"},
    };
    // The file exists and its entry is as good as the others, so what rules it out is its place at
    // the root of a drive.
    files.PutFile("C:\\cache.ini", IndexBytes({"[Cache]", "G=root"}));
    // One world serves all the cases, since they change nothing on the machine and each Start
    // fills the list anew.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const StartupOutcome outcome = Start(std::string(c.argument));
        EXPECT_EQ(Rows(), std::vector<std::string>{c.loaded});
        // A failed argument does not stop start-up: the default index loads, and the message
        // travels back in the outcome.
        if (c.error) {
            ASSERT_TRUE(outcome.deferredError);
            // rfind with position 0 can match only at the very start, so a result of 0 means that
            // the message begins with c.error. What follows it is left open.
            EXPECT_EQ(outcome.deferredError->rfind(c.error, 0), 0u) << *outcome.deferredError;
        } else {
            EXPECT_EQ(outcome.deferredError, std::nullopt);
        }
        EXPECT_TRUE(ui.boxes().empty()) << "the box waits for the window";
    }

    // An index in use that the search comes upon ends the search, but one named on the command
    // line does not: the default index loads, and the message says why the other did not.
    files.HoldOpen("D:\\Backup\\Cache\\cache.ini");  // the game has the index open
    const StartupOutcome outcome = Start(std::string("D:\\Backup"));
    EXPECT_EQ(Rows(), std::vector<std::string>{"default"});
    ASSERT_TRUE(outcome.deferredError);
    EXPECT_NE(outcome.deferredError->find("locked by another program"), std::string::npos);
}

}  // namespace

namespace {

// Where a Linux player has the game: the player's files, the community installer's folder, the
// system folders, then Steam's roots and their libraries; each once.
// The folders of one game, in the order found.
Folders FoldersOf(const std::vector<UsualFolder>& found, std::string_view game) {
    // The order of found is kept, because the tests compare it. A game that is not in found gives
    // an empty list, and each entry must point to a game, since the pointer is followed unchecked.
    Folders folders;
    for (const UsualFolder& usual : found)
        if (usual.game->name == game) folders.push_back(usual.folder);
    return folders;
}

// Unix paths come back as Windows paths on drive Z:, under which Wine by default shows the Unix
// root: /home/me/.ut2004 becomes Z:\home\me\.ut2004.
TEST(LinuxGameFolders, PlayersFilesInstallersAndSteamInOrder) {
    Fixture f;
    ModelEnvironment environment;
    environment.Set("HOME", "/home/me");
    // Library 0 is the very root that holds this file and must not be listed twice. Library 2 is a
    // Windows path and yields nothing, so only /mnt/games/SteamLibrary adds a folder for each
    // Steam game.
    f.files.PutFile(
        "Z:\\home\\me\\.local\\share\\Steam\\steamapps\\libraryfolders.vdf",
        "\"libraryfolders\" { \"0\" { \"path\" \"/home/me/.local/share/Steam\" } "
        "\"1\" { \"path\" \"/mnt/games/SteamLibrary\" } \"2\" { \"path\" \"D:\\\\x\" } }");
    const std::string common = "\\steamapps\\common\\Unreal Tournament 2004";
    // The test makes none of the game folders it expects: the result says where to look, not what
    // is there.
    const std::vector<UsualFolder> found = LinuxGameFolders(f.files, environment);
    EXPECT_EQ(FoldersOf(found, "Unreal Tournament 2004"),
              (Folders{"Z:\\home\\me\\.ut2004", "Z:\\home\\me\\.local\\share\\OldUnreal\\UT2004",
                       "Z:\\usr\\local\\games\\ut2004", "Z:\\opt\\ut2004",
                       "Z:\\home\\me\\.steam\\steam" + common,
                       "Z:\\home\\me\\.local\\share\\Steam" + common,
                       "Z:\\mnt\\games\\SteamLibrary" + common}));
    // UT2004's come first, then each other game's in the table's order.
    EXPECT_EQ(found.front().folder, "Z:\\home\\me\\.ut2004");
    // UT2004's seven folders take places 0 to 6, so 7 is the first folder of the next game.
    EXPECT_EQ(found[7].folder, "Z:\\home\\me\\.utpg");
    // The other games' own folders, then their Steam folders in the same libraries.
    struct Case {
        const char* game;
        Folders first;  // the first folders found for the game, in order
    };
    const Case cases[] = {
        {"Unreal Tournament",
         {"Z:\\home\\me\\.utpg", "Z:\\home\\me\\.loki\\ut",
          "Z:\\home\\me\\.local\\share\\OldUnreal\\UnrealTournament",
          "Z:\\home\\me\\.steam\\steam\\steamapps\\common\\Unreal Tournament"}},
        {"Unreal", {"Z:\\home\\me\\.local\\share\\OldUnreal\\UnrealGold"}},
        {"Unreal Tournament 2003", {"Z:\\home\\me\\.ut2003"}},
        {"Killing Floor",
         {"Z:\\home\\me\\.killingfloor",
          "Z:\\home\\me\\.steam\\steam\\steamapps\\common\\KillingFloor"}},
        {"Red Orchestra", {"Z:\\home\\me\\.steam\\steam\\steamapps\\common\\Red Orchestra"}},
        {"Postal 2", {"Z:\\home\\me\\.steam\\steam\\steamapps\\common\\POSTAL2Complete"}},
        {"Deus Ex", {"Z:\\home\\me\\.steam\\steam\\steamapps\\common\\Deus Ex"}},
        {"Rune", {"Z:\\home\\me\\.steam\\steam\\steamapps\\common\\Rune Classic"}},
    };
    for (const Case& c : cases) {
        const Folders folders = FoldersOf(found, c.game);
        // The range below would run past the end of a shorter list, so this check must stop the
        // test. Only the head of each list is compared; folders in further libraries may follow.
        ASSERT_GE(folders.size(), c.first.size()) << c.game;
        EXPECT_EQ(Folders(folders.begin(), folders.begin() + c.first.size()), c.first) << c.game;
    }

    // This variable takes the place of .local/share under HOME: the folder at place 1 was
    // Z:\home\me\.local\share\OldUnreal\UT2004 before.
    environment.Set("XDG_DATA_HOME", "/data/me");
    EXPECT_EQ(LinuxGameFolders(f.files, environment)[1].folder, "Z:\\data\\me\\OldUnreal\\UT2004");
    // Without HOME the folders under it drop out instead of turning into paths from the root. Two
    // system folders remain, both UT2004's, as the total of 2 shows.
    ModelEnvironment none;
    EXPECT_EQ(FoldersOf(LinuxGameFolders(f.files, none), "Unreal Tournament 2004"),
              (Folders{"Z:\\usr\\local\\games\\ut2004", "Z:\\opt\\ut2004"}));
    EXPECT_EQ(LinuxGameFolders(f.files, none).size(), 2u);
}

}  // namespace

namespace {

// The purge setting as the game's ini holds it: only in [Core.System], any letter case, the
// last of a key given twice; a value that is no count, or no ini, is no setting.
TEST(PurgeSetting, ReadFromTheGamesIni) {
    struct Case {
        const char* ini;
        std::optional<int> days;
    };
    // In the second row the 5 under [Engine.Engine] comes first and does not count, while the 0
    // under [core.system] does. Zero is a setting of its own and must not be confused with
    // std::nullopt. Spaces around the key and the value are dropped.
    const Case cases[] = {
        {"[Core.System]\r\nPurgeCacheDays=30\r\nCachePath=../Cache\r\n", 30},
        {"[Engine.Engine]\r\nPurgeCacheDays=5\r\n[core.system]\r\n purgecachedays = 0 \r\n", 0},
        {"[Core.System]\r\nPurgeCacheDays=30\r\nPurgeCacheDays=90\r\n", 90},
        {"[Engine.Engine]\r\nPurgeCacheDays=5\r\n", std::nullopt},
        {"[Core.System]\r\nPurgeCacheDays=thirty\r\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        Fixture f;
        f.files.PutFile("C:\\UT2004\\System\\UT2004.ini", c.ini);
        EXPECT_EQ(ReadPurgeCacheDays(f.files, "C:\\UT2004\\System\\UT2004.ini"), c.days) << c.ini;
    }
    // No ini exists here at first, whereas the last row above had an empty one. Either way there
    // is no setting, and the note is then empty text.
    Fixture none;
    EXPECT_EQ(PurgeNote(none.files, "C:\\UT2004\\System\\UT2004.ini"), "");
    none.files.PutFile("C:\\UT2004\\System\\UT2004.ini", "[Core.System]\r\nPurgeCacheDays=30\r\n");
    EXPECT_EQ(PurgeNote(none.files, "C:\\UT2004\\System\\UT2004.ini"),
              "The game deletes cached files it has not used for 30 days (PurgeCacheDays in "
              "C:\\UT2004\\System\\UT2004.ini): move those to keep into the game's folders.");
}

}  // namespace
