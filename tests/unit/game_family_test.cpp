// The games of the engine family: which game a folder holds, the folders its ini names, and a
// cache of each game listed, surveyed, moved, exported and installed as UT2004's is.
#include <gtest/gtest.h>

#include "cache/cache_paths.h"
#include "commands/delete_from_cache.h"
#include "commands/export_for_redirect.h"
#include "commands/folder_memory.h"
#include "commands/index_loader.h"
#include "commands/install_packages.h"
#include "commands/move_to_folders.h"
#include "commands/package_selection.h"
#include "commands/remove_stale_entries.h"
#include "commands/selection_commands.h"
#include "commands/survey_run.h"
#include "game/game_of_folder.h"
#include "game/kind_buttons.h"
#include "game/purge_setting.h"
#include "packages/package_header.h"
#include "test_support.h"
#include "tests/model/model_file_inspector.h"
#include "tests/model/model_work_ui.h"
#include "tests/support/archive_fixture.h"
#include "uz/uz_file.h"
#include "uz2_decoder.h"

namespace {

// A UT99 469 client's ini, as the game writes it: its [Core.System] among other sections.
constexpr char kUt99Ini[] =
    "[URL]\r\nProtocol=unreal\r\nName=Player\r\nMap=Index.unr\r\nLocalMap=CityIntro.unr\r\n"
    "Host=\r\nPortal=\r\nMapExt=unr\r\nSaveExt=usa\r\nPort=7777\r\nClass=Botpack.TMale1\r\n\r\n"
    "[Engine.Engine]\r\nGameRenderDevice=OpenGLDrv.OpenGLRenderDevice\r\n"
    "DefaultGame=Botpack.DeathMatchPlus\r\n\r\n"
    "[Core.System]\r\nPurgeCacheDays=0\r\nSavePath=../Save\r\nCachePath=../Cache\r\n"
    "CacheExt=.uxx\r\nCacheRecordPath=../System/*.ucl\r\nMusicPath=../Music\r\n"
    "Paths=../System/*.u\r\nPaths=../Maps/*.unr\r\nPaths=../Textures/*.utx\r\n"
    "Paths=../Sounds/*.uax\r\nPaths=../Music/*.umx\r\nSuppress=DevLoad\r\nSuppress=DevSave\r\n"
    "\r\n[Engine.GameEngine]\r\nCacheSizeMegs=32\r\nServerActors=IpDrv.UdpBeacon\r\n";

// Killing Floor's, whose maps are .rom.
constexpr char kKillingFloorIni[] =
    "[Engine.Engine]\r\nRenderDevice=D3DDrv.D3DRenderDevice\r\n\r\n"
    "[Core.System]\r\nPurgeCacheDays=30\r\nSavePath=../Save\r\nCachePath=../Cache\r\n"
    "CacheExt=.uxx\r\nPaths=../System/*.u\r\nPaths=../Maps/*.rom\r\nPaths=../Textures/*.utx\r\n"
    "Paths=../Sounds/*.uax\r\nPaths=../Music/*.umx\r\nPaths=../StaticMeshes/*.usx\r\n"
    "Paths=../Animations/*.ukx\r\nPaths=../Saves/*.uvx\r\nPaths=../KarmaData/*.ka\r\n";

// Every game by the main ini its System folder holds, with its maps' folder from the ini's
// defaults: each game's own extension, and another game's maps in no folder.
TEST(GameFamily, EachFolderIsTheGameWhoseIniItHolds) {
    struct Case {
        const char* ini;
        const char* name;
        const char* map;      // a map of that game
        const char* notAMap;  // a file of a kind that game has no folder for
        RedirectFormat redirect;
    };
    const Case cases[] = {
        {"UT2004.ini", "Unreal Tournament 2004", "DM-Rankin.ut2", "CTF-Face.unr",
         RedirectFormat::Uz2},
        {"UnrealTournament.ini", "Unreal Tournament", "CTF-Face.unr", "DM-Rankin.ut2",
         RedirectFormat::Uz},
        {"Unreal.ini", "Unreal", "NyLeve.unr", "KF-Farm.rom", RedirectFormat::Uz},
        {"UT2003.ini", "Unreal Tournament 2003", "DM-Antalus.ut2", "CTF-Face.unr",
         RedirectFormat::Uz2},
        {"KillingFloor.ini", "Killing Floor", "KF-WestLondon.rom", "DM-Rankin.ut2",
         RedirectFormat::Uz2},
        {"RedOrchestra.ini", "Red Orchestra", "RO-Konigsplatz.rom", "CTF-Face.unr",
         RedirectFormat::Uz2},
        {"Postal2.ini", "Postal 2", "Suburbs-1.fuk", "KF-Farm.rom", RedirectFormat::Uz2},
        {"DeusEx.ini", "Deus Ex", "DXMP_Cathedral.dx", "CTF-Face.unr", RedirectFormat::Uz},
        {"Rune.ini", "Rune", "DM-Hel.run", "CTF-Face.unr", RedirectFormat::Uz},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ini);
        ModelFileSystem files;
        files.PutFile(std::string("D:\\Game\\System\\") + c.ini, "[Core.System]\r\n");
        const GameOfFolder found = IdentifyGame(files, "D:\\Game\\");
        EXPECT_EQ(found.game->name, c.name);
        EXPECT_EQ(found.game->redirect, c.redirect);
        EXPECT_EQ(found.ini, std::string("D:\\Game\\System\\") + c.ini);
        EXPECT_EQ(found.layout.classifier.FolderForPackage(c.map), "Maps");
        EXPECT_EQ(found.layout.classifier.FolderForPackage(c.notAMap), kNoFolder);
        EXPECT_EQ(found.layout.classifier.FolderForPackage("Skaarj.utx"), "Textures");
        EXPECT_EQ(found.layout.classifier.FolderForPackage("Botpack.u"), "System");
        EXPECT_EQ(found.layout.cacheFolder, "Cache");
        EXPECT_EQ(found.layout.cacheExtension, ".uxx");
    }
    // The Open dialog's file type names the game; UT2004's is the one it always had.
    EXPECT_EQ(IndexFileFilter(DefaultGame()), "UT2004 Cache Files (cache.ini)|cache.ini||");
    EXPECT_EQ(IndexFileFilter(Games()[1]), "Unreal Tournament Cache Files (cache.ini)|cache.ini||");
    // A folder without any: UT2004, as before the family came.
    ModelFileSystem none;
    const GameOfFolder found = IdentifyGame(none, "D:\\Game\\");
    EXPECT_EQ(found.game, &DefaultGame());
    EXPECT_EQ(found.ini, "");
}

// The ini's Paths= lines decide the other games' folders: a mod's extra path counts, the first
// line for an extension wins, and a line that leaves the game folder or names no "*.ext" is
// passed over. UT2004 keeps its classic table whatever its ini says.
TEST(GameFamily, TheIniNamesEachExtensionsFolder) {
    const Game& ut99 = Games()[1];
    const GameLayout layout = LayoutFromIni(
        ut99, std::string(kUt99Ini) +
                  "[Core.System]\r\nPaths=../Mods/Maps/*.unr\r\nPaths=../ModTex/*.utx\r\n"
                  "Paths=..\\Extra\\*.uex\r\nPaths=../../Windows/*.dll\r\nPaths=C:/Evil/*.u\r\n"
                  "Paths=../Any/*.*\r\nPaths=../Cache/*.uxx\r\nPaths=../Bad:Stream/*.ubs\r\n"
                  "paths = ../Music2/*.umx2\r\n");
    const PackageClassifier& kinds = layout.classifier;
    struct Case {
        const char* file;
        const char* folder;
    };
    const Case cases[] = {
        {"CTF-Face.unr", "Maps"},  // the first line for .unr
        {"Skaarj.utx", "Textures"},
        {"Botpack.u", "System"},
        {"Foreign.umx", "Music"},
        {"Ambient.uax", "Sounds"},
        {"Extra.uex", "Extra"},
        {"Song.umx2", "Music2"},
        {"Evil.dll", "None"},
        {"Any.thing", "None"},
        {"Key.uxx", "None"},
        {"Stream.ubs", "None"},
        {"Botpack.int", "System"},
        {"DM-Rankin.ut2", "None"},
        {"Stu", "None"},
        {"CTF-FACE.UNR", "Maps"},
    };
    for (const Case& c : cases) EXPECT_EQ(kinds.FolderForPackage(c.file), c.folder) << c.file;
    EXPECT_TRUE(kinds.CarriesPackageHeader("Foreign.umx"));  // the first engine's music is one
    EXPECT_FALSE(kinds.CarriesPackageHeader("Botpack.int"));
    EXPECT_EQ(kinds.KindFolders(),
              (std::vector<std::string_view>{"System", "Maps", "Textures", "Sounds", "Music",
                                             "Extra", "Music2"}));

    // Without Paths= lines the game's defaults serve; CachePath and CacheExt move the cache.
    const GameLayout moved = LayoutFromIni(
        Games()[4], "[Core.System]\r\nCachePath=../DownloadCache\r\nCacheExt=.ukf\r\n");
    EXPECT_EQ(moved.cacheFolder, "DownloadCache");
    EXPECT_EQ(moved.cacheExtension, ".ukf");
    EXPECT_EQ(moved.classifier.FolderForPackage("KF-Farm.rom"), "Maps");
    EXPECT_EQ(moved.classifier.FolderForPackage("Theme.ogg"), "Music");
    // A cache outside the game folder, or an extension that is no name, is not taken.
    const GameLayout kept = LayoutFromIni(
        Games()[4], "[Core.System]\r\nCachePath=../../Elsewhere\r\nCacheExt=uxx\\..\r\n");
    EXPECT_EQ(kept.cacheFolder, "Cache");
    EXPECT_EQ(kept.cacheExtension, ".uxx");

    const GameLayout classic =
        LayoutFromIni(DefaultGame(), "[Core.System]\r\nPaths=../Maps/*.unr\r\n");
    EXPECT_EQ(classic.classifier.FolderForPackage("DM-Rankin.ut2"), "Maps");
    EXPECT_EQ(classic.classifier.FolderForPackage("Sprint"), "System");  // by ending, as ever
    EXPECT_EQ(classic.classifier.FolderForPackage("CTF-Face.unr"), "None");
}

constexpr char kUt99[] = "C:\\UnrealTournament\\";

// A key as UT99 writes it: the bare GUID.
std::string BareKey(const std::array<uint32_t, 4>& guid) {
    return GuidText(guid);
}

// A UT99 469 install with its ini and a cache of bare keys: the list, the survey, Move and the
// index, then Export as .uz and Install of a .unr.
struct Ut99Rig : Fixture {
    ModelFileInspector inspector{files};
    const std::array<uint32_t, 4> face{0x1A2B3C4D, 0x11112222, 0x33334444, 0x55556666};
    const std::array<uint32_t, 4> song{0x0BADF00D, 1, 2, 3};
    const std::array<uint32_t, 4> tex{0x7E7E7E7E, 4, 5, 6};
    std::string faceBytes = PackageFixture(69, face, std::string(3000, 'f'), 1, 0);
    std::string songBytes = PackageFixture(69, song, std::string(900, 's'), 2, 0);
    std::string texBytes = PackageFixture(68, tex, std::string(500, 't'), 1, 0);
    std::string index;

    Ut99Rig() {
        files.PutFile(std::string(kUt99) + "System\\UnrealTournament.ini", kUt99Ini);
        for (const char* folder : {"Maps", "Music", "Textures", "Sounds", "System"})
            files.MakeFolder(std::string(kUt99) + folder);
        files.PutFile(std::string(kUt99) + "Cache\\" + BareKey(face) + ".uxx", faceBytes);
        files.PutFile(std::string(kUt99) + "Cache\\" + BareKey(song) + ".uxx", songBytes);
        files.PutFile(std::string(kUt99) + "Cache\\" + BareKey(tex) + ".uxx", texBytes);
        files.PutFile(std::string(kUt99) + "Textures\\Skins.utx", texBytes);
        // The compressed download the client left beside its finished package.
        files.PutFile(std::string(kUt99) + "Cache\\5F3A2B1C.tmp", UzFileOf("Skins.utx", texBytes));
        files.SetWrittenAgo(std::string(kUt99) + "Cache\\5F3A2B1C.tmp", 7 * 86400);
        index = "[Cache]\r\n" + BareKey(face) + "=CTF-Face][.unr\r\n" + BareKey(song) +
                "=Foreign.umx\r\n" + BareKey(tex) + "=Skins.utx\r\n";
        files.PutFile(std::string(kUt99) + "Cache\\cache.ini", index);
        LoadCacheIndex(state, platform, std::string(kUt99) + "Cache\\cache.ini");
    }
};

TEST(GameFamily, AUt99CacheIsListedSurveyedAndMovedAsUt2004s) {
    Ut99Rig r;
    ASSERT_TRUE(r.ui.boxes().empty());
    EXPECT_EQ(r.state.game.game->name, "Unreal Tournament");
    EXPECT_EQ(r.list.texts(),
              (std::vector<std::string>{"CTF-Face][.unr", "Foreign.umx", "Skins.utx"}));
    EXPECT_EQ(PurgeNote(r.files, r.state.game.ini),
              "The game keeps cached files (PurgeCacheDays=0 in "
              "C:\\UnrealTournament\\System\\UnrealTournament.ini).");

    const std::optional<std::vector<SurveyRow>> rows = RunSurvey(r.state, r.platform, r.inspector);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 4u);
    EXPECT_EQ((*rows)[0].kind, "Maps");
    EXPECT_EQ((*rows)[0].state, PackageState::NotInstalled);
    EXPECT_EQ((*rows)[0].note, "");  // a bare key is the header's GUID
    EXPECT_EQ((*rows)[1].kind, "Music");
    EXPECT_EQ((*rows)[1].state, PackageState::NotInstalled);
    EXPECT_EQ((*rows)[2].state, PackageState::SameInstalled);
    EXPECT_EQ((*rows)[3].state, PackageState::LeftoverDownload);

    r.list.SetSel(true, 0);
    r.list.SetSel(true, 1);
    MoveToFolders(r.state, r.platform);
    EXPECT_TRUE(r.ui.boxes().empty());
    EXPECT_EQ(r.files.FileBytes(std::string(kUt99) + "Maps\\CTF-Face][.unr"), r.faceBytes);
    EXPECT_EQ(r.files.FileBytes(std::string(kUt99) + "Music\\Foreign.umx"), r.songBytes);
    EXPECT_EQ(r.files.FileBytes(std::string(kUt99) + "Cache\\cache.ini"),
              "[Cache]\r\n" + BareKey(r.tex) + "=Skins.utx\r\n");
}

TEST(GameFamily, AUt99CacheExportsUzFilesTheGameReads) {
    Ut99Rig r;
    r.files.MakeFolder("D:\\Redirect");
    r.ui.progress().QueueFolder(std::string("D:\\Redirect"));
    r.list.SetSel(true, 0);
    r.list.SetSel(true, 1);
    std::string last;
    const ExportSummary summary = ExportForRedirect(r.state, r.platform, r.ui.progress(), last);
    EXPECT_EQ(summary.written, 2);
    const std::optional<std::string> uz = r.files.FileBytes("D:\\Redirect\\CTF-Face][.unr.uz");
    ASSERT_TRUE(uz);
    const UzContents contents = UzContentsOf(*uz);
    EXPECT_EQ(contents.name, "CTF-Face][.unr");
    EXPECT_EQ(contents.bytes, r.faceBytes);
    EXPECT_EQ(r.files.FileBytes("D:\\Redirect\\CTF-Face][.unr.uz2"), std::nullopt);
    EXPECT_EQ(UzContentsOf(*r.files.FileBytes("D:\\Redirect\\Foreign.umx.uz")).bytes, r.songBytes);

    // Run again, the same files are there: skipped, not replaced.
    r.ui.progress().QueueFolder(std::string("D:\\Redirect"));
    EXPECT_EQ(ExportForRedirect(r.state, r.platform, r.ui.progress(), last).skipped, 2);
}

// Export offers the folder the last export of the same game went to, not another game's.
TEST(GameFamily, ExportRemembersItsFolderForEachGame) {
    FolderMemory memory;
    memory.For("C:\\UnrealTournament\\") = "D:\\Redirect\\UT99";
    EXPECT_EQ(memory.For("E:\\Steam\\steamapps\\common\\KillingFloor\\"), "");
    EXPECT_EQ(memory.For("c:\\unrealtournament\\"), "D:\\Redirect\\UT99");
}

// A .uz is made durable before it takes its name, as a .uz2 is: a write that fails only when
// the file is finished (the disk full at its flush) leaves no file and says so.
TEST(GameFamily, AUzExportThatCannotBeFinishedLeavesNoFile) {
    Ut99Rig r;
    r.files.MakeFolder("D:\\Redirect");
    r.ui.progress().QueueFolder(std::string("D:\\Redirect"));
    r.list.SetSel(true, 0);
    r.files.FailCall(ModelFileSystem::Op::Finish, 1);
    std::string last;
    EXPECT_EQ(ExportForRedirect(r.state, r.platform, r.ui.progress(), last).failed, 1);
    EXPECT_TRUE(r.files.FilesUnder("D:\\Redirect").empty());
    ASSERT_FALSE(r.ui.boxes().empty());
    EXPECT_NE(r.ui.boxes()[0].text.find("could not be written in full"), std::string::npos)
        << r.ui.boxes()[0].text;
}

// Installs go to the folders of the loaded game: a .unr to Maps, a .uz to its package, a
// Killing Floor .rom to its Maps.
TEST(GameFamily, InstallsGoToTheLoadedGamesFolders) {
    Ut99Rig r;
    r.files.PutFile("D:\\Downloads\\DM-Deck16][.unr", r.faceBytes);
    r.files.PutFile("D:\\Downloads\\Foreign.umx.uz", UzFileOf("Foreign.umx", r.songBytes));
    const std::optional<InstallReport> report = InstallChosenFiles(
        r.state, r.platform, {"D:\\Downloads\\DM-Deck16][.unr", "D:\\Downloads\\Foreign.umx.uz"});
    ASSERT_TRUE(report);
    for (const InstallRow& row : report->rows)
        EXPECT_EQ(row.outcome, InstallOutcome::Installed) << row.file << ": " << row.note;
    EXPECT_EQ(r.files.FileBytes(std::string(kUt99) + "Maps\\DM-Deck16][.unr"), r.faceBytes);
    EXPECT_EQ(r.files.FileBytes(std::string(kUt99) + "Music\\Foreign.umx"), r.songBytes);

    Fixture kf;
    const std::string game = "E:\\Steam\\steamapps\\common\\KillingFloor\\";
    kf.files.PutFile(game + "System\\KillingFloor.ini", kKillingFloorIni);
    kf.files.MakeFolder(game + "Maps");
    kf.files.PutFile(game + "Cache\\cache.ini", "[Cache]\r\n");
    LoadCacheIndex(kf.state, kf.platform, game + "Cache\\cache.ini");
    const std::string map =
        PackageFixture(128, {9, 9, 9, 9}, std::string(100, 'k'), 1, 29, kKillingFloorPackageTag);
    const std::string mutator =
        PackageFixture(128, {8, 8, 8, 8}, std::string(300, 'u'), 1, 29, kKillingFloorPackageTag);
    kf.files.PutFile("D:\\KF-Farm.rom", map);
    kf.files.PutFile("D:\\KFPatHp.u.uz2", Uz2Of(mutator));
    const std::optional<InstallReport> kfReport =
        InstallChosenFiles(kf.state, kf.platform, {"D:\\KF-Farm.rom", "D:\\KFPatHp.u.uz2"});
    ASSERT_TRUE(kfReport);
    for (const InstallRow& row : kfReport->rows)
        EXPECT_EQ(row.outcome, InstallOutcome::Installed) << row.file << ": " << row.note;
    EXPECT_EQ(kf.files.FileBytes(game + "Maps\\KF-Farm.rom"), map);
    EXPECT_EQ(kf.files.FileBytes(game + "System\\KFPatHp.u"), mutator);
}

// The window's kind buttons speak the game loaded: UT2004 keeps its five; UT99 shows Maps,
// Textures, Sounds, Music and System, each of which selects its kind; Killing Floor, with eight
// kinds, shows the first seven; no game shows a button its folders lack.
TEST(GameFamily, TheKindButtonsAreTheGamesOwn) {
    EXPECT_EQ(KindButtonsOf(DefaultGame(), PackageClassifier::Classic()).size(), 5u);
    Ut99Rig r;
    EXPECT_EQ(r.ui.kindCaptions(),
              (std::vector<std::string>{"Maps", "Textures", "Sounds", "Music", "System"}));
    // Each toggles its own kind, as the window's button does.
    const std::vector<UserInterface::KindButton>& buttons = r.ui.kindButtons();
    ToggleCategory(r.state.table, r.state.game.layout.classifier, r.list, buttons[3].folder);
    EXPECT_EQ(r.list.selectedRows(), (std::vector<int>{1}));  // Foreign.umx
    ToggleCategory(r.state.table, r.state.game.layout.classifier, r.list, buttons[0].folder);
    EXPECT_EQ(r.list.selectedRows(), (std::vector<int>{0, 1}));

    Fixture kf;
    const std::string game = "E:\\KF\\";
    kf.files.PutFile(game + "System\\KillingFloor.ini", kKillingFloorIni);
    kf.files.PutFile(game + "Cache\\cache.ini", "[Cache]\r\n");
    LoadCacheIndex(kf.state, kf.platform, game + "Cache\\cache.ini");
    EXPECT_EQ(kf.ui.kindCaptions(),
              (std::vector<std::string>{"Maps", "Static Meshes", "Textures", "Sounds", "Music",
                                        "System", "Animations"}));
    // An index of no game, loaded after: UT2004's five again.
    kf.files.PutFile("F:\\Backup\\Cache\\cache.ini", "[Cache]\r\n");
    LoadCacheIndex(kf.state, kf.platform, "F:\\Backup\\Cache\\cache.ini");
    EXPECT_EQ(kf.ui.kindCaptions(),
              (std::vector<std::string>{"Maps", "Static Meshes", "Textures", "Sounds", "System"}));
}

// A game looks for a package in every Paths= folder of its extension, in order: a copy in the
// second folder is installed, so Check says so, Select Not Installed leaves it and Move makes no
// second copy (the cached one, byte for byte the installed one, goes).
TEST(GameFamily, EveryPathsFolderOfAnExtensionIsWhereTheGameLooks) {
    Fixture f;
    ModelFileInspector inspector{f.files};
    const std::string game = "D:\\UT\\";
    f.files.PutFile(game + "System\\UnrealTournament.ini",
                    "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\n"
                    "Paths=../Textures/*.utx\r\nPaths=../Maps/Community/*.unr\r\n");
    for (const char* folder : {"Maps", "Maps\\Community", "Textures", "System"})
        f.files.MakeFolder(game + folder);
    const std::array<uint32_t, 4> deck{1, 2, 3, 4}, face{5, 6, 7, 8};
    const std::string deckBytes = PackageFixture(69, deck, std::string(900, 'd'), 1, 0);
    const std::string faceBytes = PackageFixture(69, face, std::string(900, 'f'), 1, 0);
    f.files.PutFile(game + "Cache\\" + GuidText(deck) + ".uxx", deckBytes);
    f.files.PutFile(game + "Cache\\" + GuidText(face) + ".uxx", faceBytes);
    f.files.PutFile(game + "Maps\\Community\\DM-Deck.unr", deckBytes);
    f.files.PutFile(
        game + "Cache\\cache.ini",
        IndexBytes({"[Cache]", GuidText(deck) + "=DM-Deck.unr", GuidText(face) + "=CTF-Face.unr"}));
    LoadCacheIndex(f.state, f.platform, game + "Cache\\cache.ini");
    const std::optional<std::vector<SurveyRow>> rows = RunSurvey(f.state, f.platform, inspector);
    ASSERT_TRUE(rows);
    EXPECT_EQ((*rows)[0].state, PackageState::SameInstalled);
    EXPECT_EQ((*rows)[1].state, PackageState::NotInstalled);
    SelectEntriesWhere(f.state.table, f.list, *rows, CanBeInstalled);
    EXPECT_EQ(f.list.GetSel(0), 0);
    f.list.SetSel(true, 0);
    MoveToFolders(f.state, f.platform);
    EXPECT_TRUE(f.ui.boxes().empty());
    EXPECT_FALSE(f.files.Exists(game + "Maps\\DM-Deck.unr"));
    EXPECT_EQ(f.files.FileBytes(game + "Maps\\CTF-Face.unr"), faceBytes);
    EXPECT_EQ(f.state.table.count(), 0);
}

// Downloads as their makers published them, into a UT99 469 player's folder, which has no
// Help folder: what the game loads is placed, and read-mes, scripts, sources and a Help file
// stay in the archive, each with its line, never stopping the download.
TEST(GameFamily, DownloadsAsPublishedInstallWhatTheGameLoads) {
    Ut99Rig r;
    using Type = ArchivedFile::Type;
    const std::string mutator = PackageFixture(69, {7, 7, 7, 7}, std::string(800, 'u'), 1, 0);
    const std::string voteInt = "[Public]\r\nObject=(Name=MapVote.MapVote,Class=Class)\r\n";
    struct Download {
        const char* name;
        std::string bytes;
        std::vector<const char*> placed;  // under the game folder
    };
    const Download downloads[] = {
        {"CTF-andACTION.tar.gz",
         ArchiveBytes("gnutar",
                      {{"Help/", "", Type::Folder},
                       {"Maps/", "", Type::Folder},
                       {"Maps/CTF-andACTION.unr", r.faceBytes},
                       {"Help/ctf-andaction.txt", "a map for two teams"},
                       {"Help/Manual.chm", "compiled help"}},
                      "", /*gzip=*/true),
         {"Maps\\CTF-andACTION.unr"}},
        {"MapVote.tar.gz",
         ArchiveBytes("gnutar",
                      {{"System/MapVote.u", mutator},
                       {"System/MapVote.int", voteInt},
                       {"System/MapVote.ini", "[MapVote.MapVote]\r\nbAutoOpen=True\r\n"},
                       {"Maps/make_list.bat", "dir /b *.unr > list.txt\r\n"},
                       {"Help/Map Vote Extended.txt", "how to vote"},
                       {"Redirect/MapVote.u.uz", UzFileOf("MapVote.u", mutator)},
                       {"What's new?.txt", "fixes"},
                       {"shot \"1\".jpg", "JFIF"},
                       {"source files/Classes/MapVote.uc", "class MapVote extends Mutator;"}},
                      "", /*gzip=*/true),
         {"System\\MapVote.int", "System\\MapVote.ini", "System\\MapVote.u"}},
    };
    for (const Download& d : downloads) {
        SCOPED_TRACE(d.name);
        const std::string path = std::string("D:\\Downloads\\") + d.name;
        r.files.PutFile(path, d.bytes);
        const std::optional<InstallReport> report = InstallChosenFiles(r.state, r.platform, {path});
        ASSERT_TRUE(report);
        for (const InstallRow& row : report->rows) {
            SCOPED_TRACE(row.file + ": " + row.note);
            EXPECT_TRUE(row.outcome == InstallOutcome::Installed ||
                        row.outcome == InstallOutcome::AlreadyInstalled ||
                        row.outcome == InstallOutcome::Skipped);
            if (row.outcome == InstallOutcome::Skipped) {
                EXPECT_FALSE(row.note.empty());
            }
        }
        for (const char* placed : d.placed)
            EXPECT_TRUE(r.files.Exists(std::string(kUt99) + placed)) << placed;
    }
    EXPECT_EQ(r.files.FileBytes(std::string(kUt99) + "System\\MapVote.u"), mutator);
    EXPECT_FALSE(r.files.Exists(std::string(kUt99) + "Maps\\make_list.bat"));
    EXPECT_FALSE(r.files.Exists(std::string(kUt99) + "Help"));
}

// Killing Floor's packages begin with a tag of their own (every real one seen) and are packages
// all the same: a copy installed byte for byte is seen and selected as redundant, another
// version is told apart by its GUID, and a move puts the one not installed in place.
TEST(GameFamily, KillingFloorsOwnTagIsAPackage) {
    Fixture f;
    ModelFileInspector inspector{f.files};
    const std::string game = "E:\\Steam\\steamapps\\common\\KillingFloor\\";
    f.files.PutFile(game + "System\\KillingFloor.ini", kKillingFloorIni);
    f.files.MakeFolder(game + "Maps");
    const std::array<uint32_t, 4> farm{0x11, 0x22, 0x33, 0x44}, mutator{0x55, 0x66, 0x77, 0x88},
        older{0x99, 0xAA, 0xBB, 0xCC};
    const auto kf = [](const std::array<uint32_t, 4>& guid, char fill) {
        return PackageFixture(128, guid, std::string(700, fill), 1, 29, kKillingFloorPackageTag);
    };
    f.files.PutFile(game + "Cache\\" + GuidText(farm) + "-1.uxx", kf(farm, 'f'));
    f.files.PutFile(game + "Cache\\" + GuidText(mutator) + "-1.uxx", kf(mutator, 'm'));
    f.files.PutFile(game + "System\\KFPatHp.u", kf(mutator, 'm'));
    f.files.PutFile(game + "Cache\\" + GuidText(older) + "-1.uxx", kf(older, 'o'));
    f.files.PutFile(game + "System\\KFStats.u", kf({1, 2, 3, 4}, 'n'));
    const std::string index = game + "Cache\\cache.ini";
    f.files.PutFile(
        index, IndexBytes({"[Cache]", GuidText(farm) + "-1=KF-Farm.rom",
                           GuidText(mutator) + "-1=KFPatHp.u", GuidText(older) + "-1=KFStats.u"}));
    LoadCacheIndex(f.state, f.platform, index);
    ASSERT_TRUE(f.ui.boxes().empty());

    const std::optional<std::vector<SurveyRow>> rows = RunSurvey(f.state, f.platform, inspector);
    ASSERT_TRUE(rows);
    ASSERT_EQ(rows->size(), 3u);
    EXPECT_EQ((*rows)[0].state, PackageState::NotInstalled);
    EXPECT_EQ((*rows)[1].state, PackageState::SameInstalled);
    EXPECT_EQ((*rows)[2].state, PackageState::OtherInstalled);
    SelectEntriesWhere(f.state.table, f.list, *rows, IsRedundantCopy);
    EXPECT_EQ(f.list.GetSel(0), 0);
    EXPECT_GT(f.list.GetSel(1), 0);
    SelectEntriesWhere(f.state.table, f.list, *rows, CanBeInstalled);
    MoveToFolders(f.state, f.platform);
    EXPECT_EQ(f.files.FileBytes(game + "Maps\\KF-Farm.rom"), kf(farm, 'f'));
    EXPECT_EQ(f.state.table.count(), 2);
}

// Which game a folder holds, as real folders show it: the ini with its [Core.System] decides,
// not a stray one-line UT2004.ini beside UT99's; without such an ini the game's program in
// System does. An ini an editor saved as UTF-8 with its mark or as UTF-16 reads as the game
// reads it.
TEST(GameFamily, TheIniWithItsCoreSystemDecidesTheGame) {
    const std::string ut99Ini = kUt99Ini;
    const auto utf16 = [](const std::string& text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char c : text) {
            const std::string pair =
                bigEndian ? std::string(1, '\0') + c : std::string(1, c) + '\0';
            bytes += pair;
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::string>> files;  // under System
        const char* game;
    };
    const Case cases[] = {
        {"a stray UT2004.ini beside UT99's",
         {{"UT2004.ini", "[URL]\r\n"}, {"UnrealTournament.ini", ut99Ini}},
         "Unreal Tournament"},
        {"UT99's ini as UTF-8 with its mark",
         {{"UT2004.ini", "Stray=1\r\n"}, {"UnrealTournament.ini", "\xEF\xBB\xBF" + ut99Ini}},
         "Unreal Tournament"},
        {"UT99's ini as UTF-16",
         {{"UnrealTournament.ini", utf16(ut99Ini, false)}},
         "Unreal Tournament"},
        {"UT99's ini as UTF-16, big-endian",
         {{"UnrealTournament.ini", utf16(ut99Ini, true)}},
         "Unreal Tournament"},
        {"no [Core.System] anywhere: the program in System",
         {{"UT2004.ini", "[URL]\r\n"},
          {"UnrealTournament.ini", "[URL]\r\n"},
          {"UnrealTournament.exe", "MZ"}},
         "Unreal Tournament"},
        {"no [Core.System] and no program: the first ini there, as before",
         {{"KillingFloor.ini", "[URL]\r\n"}},
         "Killing Floor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ModelFileSystem files;
        for (const auto& [name, bytes] : c.files)
            files.PutFile(std::string("D:\\Game\\System\\") + name, bytes);
        const GameOfFolder found = IdentifyGame(files, "D:\\Game\\");
        EXPECT_EQ(found.game->name, c.game);
        if (std::string(c.game) == "Unreal Tournament" && c.files.back().second.size() > 100) {
            // Its Paths= lines were read: Music holds .umx, and PurgeCacheDays=0 is seen.
            EXPECT_EQ(found.layout.classifier.FolderForPackage("Foreign.umx"), "Music");
            EXPECT_EQ(ReadPurgeCacheDays(files, found.ini), 0);
        }
    }
}

// Every game of the family, in a folder of its own with its main ini and a cache as it writes
// one (its packages' versions and licensee, its keys): the report, Move, Delete, Remove Stale
// Entries and Export do for each what they do for UT2004.
TEST(GameFamily, EveryGameListsReportsMovesDeletesPrunesAndExports) {
    struct Case {
        const char* ini;
        const char* map;
        uint16_t version;
        uint16_t licensee;
        bool bareKeys;
        const char* redirect;  // the export's extension
        uint32_t tag = kPackageTag;
    };
    const Case cases[] = {
        {"UT2004.ini", "DM-Rankin.ut2", 128, 29, false, ".uz2"},
        {"UnrealTournament.ini", "CTF-Face.unr", 69, 0, true, ".uz"},
        {"Unreal.ini", "NyLeve.unr", 61, 0, true, ".uz"},
        {"Unreal.ini", "DmAriza.unr", 68, 227, true, ".uz"},
        {"UT2003.ini", "DM-Antalus.ut2", 119, 27, false, ".uz2"},
        {"KillingFloor.ini", "KF-WestLondon.rom", 128, 29, false, ".uz2", kKillingFloorPackageTag},
        {"RedOrchestra.ini", "RO-Konigsplatz.rom", 128, 29, true, ".uz2", kKillingFloorPackageTag},
        {"Postal2.ini", "Suburbs-1.fuk", 118, 0, false, ".uz2"},
        {"DeusEx.ini", "DXMP_Cathedral.dx", 68, 0, true, ".uz"},
        {"Rune.ini", "DM-Hel.run", 69, 0, true, ".uz"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ini) + " " + c.map);
        Fixture f;
        ModelFileInspector inspector{f.files};
        const std::string game = "D:\\Games\\Family\\";
        f.files.PutFile(game + "System\\" + c.ini, "[Core.System]\r\nPurgeCacheDays=30\r\n");
        f.files.MakeFolder(game + "Maps");
        f.files.MakeFolder(game + "Textures");
        const std::array<uint32_t, 4> map{0xA0A0A0A0, 1, 2, 3}, tex{0xB0B0B0B0, 4, 5, 6};
        const auto key = [&](const std::array<uint32_t, 4>& guid) {
            return GuidText(guid) + (c.bareKeys ? "" : "-1");
        };
        const std::string mapBytes =
            PackageFixture(c.version, map, std::string(2000, 'm'), 1, c.licensee, c.tag);
        const std::string texBytes =
            PackageFixture(c.version, tex, std::string(900, 't'), 1, c.licensee, c.tag);
        f.files.PutFile(game + "Cache\\" + key(map) + ".uxx", mapBytes);
        f.files.PutFile(game + "Cache\\" + key(tex) + ".uxx", texBytes);
        const std::string index = game + "Cache\\cache.ini";
        f.files.PutFile(index,
                        IndexBytes({"[Cache]", key(map) + "=" + c.map, key(tex) + "=Skin.utx",
                                    "F00DF00DF00DF00DF00DF00DF00DF00D=Gone.utx"}));
        LoadCacheIndex(f.state, f.platform, index);
        ASSERT_TRUE(f.ui.boxes().empty());

        const std::optional<std::vector<SurveyRow>> rows =
            RunSurvey(f.state, f.platform, inspector);
        ASSERT_TRUE(rows);
        EXPECT_EQ((*rows)[0].kind, "Maps");
        EXPECT_EQ((*rows)[0].state, PackageState::NotInstalled);
        EXPECT_EQ((*rows)[0].note, "");  // the key is the header's GUID, as the game wrote it
        EXPECT_EQ((*rows)[1].kind, "Textures");
        EXPECT_EQ((*rows)[2].state, PackageState::CachedMissing);

        f.files.MakeFolder("D:\\Redirect");
        f.ui.progress().QueueFolder(std::string("D:\\Redirect"));
        f.list.SetSel(true, 0);
        std::string last;
        EXPECT_EQ(ExportForRedirect(f.state, f.platform, f.ui.progress(), last).written, 1);
        const std::optional<std::string> redirect =
            f.files.FileBytes("D:\\Redirect\\" + std::string(c.map) + c.redirect);
        ASSERT_TRUE(redirect);
        EXPECT_EQ(std::string(c.redirect) == ".uz" ? UzContentsOf(*redirect).bytes
                                                   : DecodeUz2(*redirect).bytes,
                  mapBytes);

        MoveToFolders(f.state, f.platform);
        EXPECT_EQ(f.files.FileBytes(game + "Maps\\" + c.map), mapBytes);
        f.list.SetSel(true, 0);  // Skin.utx
        f.ui.QueueAnswer(kIdOk);
        DeleteFromCache(f.state, f.platform);
        EXPECT_FALSE(f.files.Exists(game + "Cache\\" + key(tex) + ".uxx"));
        f.ui.QueueAnswer(kIdOk);
        EXPECT_EQ(RemoveStaleEntries(f.state, f.platform, inspector).removed, 1);
        EXPECT_EQ(f.files.FileBytes(index), IndexBytes({"[Cache]"}));
        EXPECT_TRUE(f.ui.boxes().size() >= 2u);  // the questions, and the export's summary
    }
}

}  // namespace
