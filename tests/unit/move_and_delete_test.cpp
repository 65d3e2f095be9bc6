#include <gtest/gtest.h>

#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/move_to_folders.h"
#include "commands/selection_commands.h"
#include "packages/package_header.h"
#include "test_support.h"

namespace {

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

// A game folder with the given entries, each with its cached file unless listed as missing,
// and the package folders named; the index loaded as the program would.
class CommandTest : public ::testing::Test, protected Fixture {
  protected:
    void Install(const std::vector<std::pair<std::string, std::string>>& entries,
                 const std::vector<std::string>& folders = {"Maps", "Textures", "System", "Sounds",
                                                            "StaticMeshes", "Music"},
                 const std::vector<std::string>& missingFiles = {}) {
        std::vector<std::string> lines{"[Cache]"};
        for (const auto& [guid, name] : entries) {
            lines.push_back(guid + "=" + name);
            // A GUID with a folder part has no file of its own here.
            const bool plain = guid.find('\\') == std::string::npos;
            if (plain &&
                std::find(missingFiles.begin(), missingFiles.end(), guid) == missingFiles.end())
                files.PutFile(std::string(kGame) + "Cache\\" + guid + ".uxx", "data of " + guid);
        }
        for (const std::string& folder : folders) files.MakeFolder(std::string(kGame) + folder);
        files.PutFile(kIndex, IndexBytes(lines));
        LoadCacheIndex(state, platform, kIndex);
        ASSERT_TRUE(ui.boxes().empty());
    }

    void Select(const std::vector<int>& rows) {
        for (int row : rows) list.SetSel(true, row);
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : ui.boxes()) out.push_back(box.text);
        return out;
    }

    // Rows, table and the index on disk say the same, and the wait cursor is gone.
    void ExpectConsistent() {
        std::vector<std::string> names;
        std::vector<std::string> lines{"[Cache]"};
        for (const CacheEntry& e : state.table.entries()) {
            names.push_back(e.fileName);
            lines.push_back(e.guid + "=" + e.fileName);
        }
        EXPECT_EQ(list.texts(), names);
        EXPECT_EQ(files.FileBytes(kIndex), IndexBytes(lines));
        EXPECT_EQ(ui.waitCount(), 0);
    }
};

class MoveTest : public CommandTest {};

TEST_F(MoveTest, MovesSelectedPackagesIntoTheirFolders) {
    Install({{"G1", "DM-One.ut2"}, {"G2", "Tex.utx"}, {"G3", "Code.u"}, {"G4", "Song.ogg"}});
    Select({0, 2, 3});
    MoveToFolders(state, platform);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Maps\\DM-One.ut2"), "data of G1");
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\System\\Code.u"), "data of G3");
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Music\\Song.ogg"), "data of G4");
    EXPECT_FALSE(files.Exists("C:\\UT2004\\Cache\\G1.uxx"));
    EXPECT_TRUE(files.Exists("C:\\UT2004\\Cache\\G2.uxx"));
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G2=Tex.utx"}));
    EXPECT_TRUE(list.selectedRows().empty());
    ExpectConsistent();
}

// The game takes "Big.UT2" for a map: the Maps toggle selects it, and Move puts it in Maps under
// its name as written.
TEST_F(MoveTest, EndingsInCapitalsAreSelectedAndMovedUnderTheirNames) {
    Install({{"G1", "Big.UT2"}, {"G2", "Tex.Utx"}, {"G3", "Snd.uAx"}, {"G4", "Small.ut2"}});
    ToggleCategory(state.table, PackageClassifier::Classic(), list, "Maps");
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 3}));
    list.SetSel(true, 1);
    list.SetSel(true, 2);
    MoveToFolders(state, platform);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Maps\\Big.UT2"), "data of G1");
    EXPECT_EQ(files.FilesUnder("C:\\UT2004\\Maps"),
              (std::vector<std::string>{"Big.UT2", "Small.ut2"}));
    EXPECT_EQ(files.FilesUnder("C:\\UT2004\\Textures"), (std::vector<std::string>{"Tex.Utx"}));
    EXPECT_EQ(files.FilesUnder("C:\\UT2004\\Sounds"), (std::vector<std::string>{"Snd.uAx"}));
    EXPECT_EQ(files.FilesUnder("C:\\UT2004\\Cache"), (std::vector<std::string>{"cache.ini"}));
    EXPECT_EQ(state.table.count(), 0);
    ExpectConsistent();
}

TEST_F(MoveTest, NothingSelectedStillRewritesTheIndex) {
    files.PutFile(kIndex, "");
    Install({{"G1", "DM-One.ut2"}, {"G2", "x.u"}});
    files.PutFile(kIndex, "[Cache]\nG1=DM-One.ut2\n[Other]\nkept until now\nG2=x.u\n");
    MoveToFolders(state, platform);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(files.FilesUnder("C:\\UT2004\\Maps").size(), 0u);
    EXPECT_EQ(ui.waitBegins(), 2);  // the load and the move
    // The other program's section stays, and its line is no entry.
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"DM-One.ut2"}));
    EXPECT_EQ(files.FileBytes(kIndex), "[Cache]\nG1=DM-One.ut2\n[Other]\nkept until now\nG2=x.u\n");
}

// Each failure gets its own box, in table order; the failed entries stay, still selected.
TEST_F(MoveTest, FailuresAreReportedOneByOneAndTheEntriesStay) {
    Install({{"G1", "Readme.txt"},
             {"G2", "Gone.utx"},
             {"G3", "Mesh.upx"},
             {"G4", "Taken.u"},
             {"G5", "..\\..\\Evil.u"},
             {"G6", "Good.ut2"},
             {"G7\\..\\..\\x", "Sneaky.u"},
             {"G8", "C:Stream.u"}},
            {"Maps", "Textures", "System"}, {"G2"});
    files.PutFile("C:\\UT2004\\System\\Taken.u", "installed");
    list.SetSel(true, 0);
    Select({1, 2, 3, 4, 5, 6, 7});
    MoveToFolders(state, platform);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "No known directory for file Readme.txt",
                              "Move of Gone.utx failed.",        // cached file missing
                              "Move of Mesh.upx failed.",        // no Prefabs folder
                              "Move of Taken.u failed.",         // never replaces
                              "Move of ..\\..\\Evil.u failed.",  // no path from it
                              "Move of Sneaky.u failed.",
                              "Move of C:Stream.u failed.",
                          }));
    for (const auto& box : ui.boxes()) {
        EXPECT_EQ(box.caption, std::nullopt);
        EXPECT_EQ(box.style, BoxStyle::Ok);
    }
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\System\\Taken.u"), "installed");
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Maps\\Good.ut2"), "data of G6");
    EXPECT_EQ(files.FilesUnder("C:\\"),
              (std::vector<std::string>{"UT2004\\Cache\\G1.uxx", "UT2004\\Cache\\G3.uxx",
                                        "UT2004\\Cache\\G4.uxx", "UT2004\\Cache\\G5.uxx",
                                        "UT2004\\Cache\\G8.uxx", "UT2004\\Cache\\cache.ini",
                                        "UT2004\\Maps\\Good.ut2", "UT2004\\System\\Taken.u"}));
    EXPECT_EQ(state.table.count(), 7);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
    ExpectConsistent();
}

// Maps on another volume, with room for the small map and not the big one: the copy of the big
// one breaks off when the disk is full. What it left is removed, or the game would load it and
// no later Move could replace it; the entry and its cached file stay. Once there is room, the
// same Move succeeds.
TEST_F(MoveTest, ACopyThatBreaksOffLeavesNoPartFileAndCanBeDoneAgain) {
    Install({{"G1", "DM-Big.ut2"}, {"G2", "DM-Small.ut2"}, {"G3", "Tex.utx"}});
    const std::string big(4000, 'b');
    files.PutFile("C:\\UT2004\\Cache\\G1.uxx", big);
    files.PutOnOtherVolume("C:\\UT2004\\Maps", 1000);
    Select({0, 1, 2});
    MoveToFolders(state, platform);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Move of DM-Big.ut2 failed."}));
    EXPECT_EQ(files.FilesUnder("C:\\UT2004\\Maps"), (std::vector<std::string>{"DM-Small.ut2"}));
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Maps\\DM-Small.ut2"), "data of G2");
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Textures\\Tex.utx"), "data of G3");
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Cache\\G1.uxx"), big);
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G1=DM-Big.ut2"}));
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0}));
    ExpectConsistent();

    files.PutOnOtherVolume("C:\\UT2004\\Maps", 1 << 20);
    ui.ClearBoxes();
    MoveToFolders(state, platform);
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Maps\\DM-Big.ut2"), big);
    EXPECT_FALSE(files.Exists("C:\\UT2004\\Cache\\G1.uxx"));
    EXPECT_EQ(state.table.count(), 0);
    ExpectConsistent();
}

// Only a file that the failed Move made goes: one that was there before, which MoveNoReplace
// refuses to replace, is the player's and stays, on any volume.
TEST_F(MoveTest, AFailedMoveRemovesOnlyWhatItMade) {
    struct Case {
        const char* name;
        std::optional<size_t> volume;  // Maps on another volume holding this much
        const char* before;            // Maps\DM-Big.ut2 before the Move, if any
        bool held = false;             // the game holds the cached file open
    };
    const Case cases[] = {
        {"copy broke off", 1000, nullptr},
        {"there before, copy would break off", 1000, "installed"},
        {"there before, copy would fit", 1 << 20, "installed"},
        {"there before, same volume", std::nullopt, "installed"},
        {"there before, empty", std::nullopt, ""},
        {"held by the game, another version there", std::nullopt, "installed", true},
        {"held by the game, across volumes", 1 << 20, "installed", true},
        {"held by the game, nothing there", std::nullopt, nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.files.PutFile(kIndex, IndexBytes({"[Cache]", "G1=DM-Big.ut2"}));
        f.files.PutFile("C:\\UT2004\\Cache\\G1.uxx", std::string(4000, 'b'));
        f.files.MakeFolder("C:\\UT2004\\Maps");
        if (c.before) f.files.PutFile("C:\\UT2004\\Maps\\DM-Big.ut2", c.before);
        if (c.volume) f.files.PutOnOtherVolume("C:\\UT2004\\Maps", *c.volume);
        LoadCacheIndex(f.state, f.platform, kIndex);
        f.list.SetSel(true, 0);
        if (c.held) f.files.HoldOpen("C:\\UT2004\\Cache\\G1.uxx");
        MoveToFolders(f.state, f.platform);
        if (c.held) f.files.Release("C:\\UT2004\\Cache\\G1.uxx");
        ASSERT_EQ(f.ui.boxes().size(), 1u);
        EXPECT_EQ(f.ui.boxes()[0].text, "Move of DM-Big.ut2 failed.");
        EXPECT_EQ(f.files.FileBytes("C:\\UT2004\\Maps\\DM-Big.ut2"),
                  c.before ? std::optional<std::string>(c.before) : std::nullopt);
        EXPECT_EQ(f.files.FileBytes("C:\\UT2004\\Cache\\G1.uxx"), std::string(4000, 'b'));
        EXPECT_EQ(EntryTexts(f.state.table), (std::vector<std::string>{"G1=DM-Big.ut2"}));
    }
}

// An index that could not record the command stops it before its first file: held by the
// game (taken after the load, or loaded while held through File > Open), or of an encoding
// that cannot be told. Nothing is moved or deleted, and the index stays byte for byte.
TEST(IndexThatCannotBeRewritten, StopsMoveAndDeleteBeforeAnyFile) {
    const std::string held = IndexBytes({"[Cache]", "G1=DM-A.ut2", "G2=Tex.utx"});
    const std::string unknown = std::string("\0\0junk\r\n", 8) + held;
    enum class Index { Free, Held, ReadOnly, FolderReadOnly };
    struct Case {
        const char* name;
        const std::string* bytes;
        Index index;
        bool move;  // else Delete
        std::string box;
    };
    const std::string inUse =
        "The cache index is in use by another program, most likely the game:\n"
        "C:\\UT2004\\Cache\\cache.ini\nQuit the game and try again. Nothing was moved or "
        "deleted.";
    const std::string untold =
        "The cache index cannot be rewritten:\nC:\\UT2004\\Cache\\cache.ini\nIts encoding "
        "cannot be told (it begins with two zero bytes), and a guess could leave a file the "
        "game cannot read. Nothing was moved or deleted.";
    const std::string readOnly =
        "The cache index cannot be rewritten:\nC:\\UT2004\\Cache\\cache.ini\nIt is read-only. "
        "Nothing was moved or deleted.";
    const std::string folderReadOnly =
        "The cache index cannot be rewritten:\nC:\\UT2004\\Cache\\cache.ini\nIts folder cannot "
        "be written (no permission, or a read-only drive). Nothing was moved or deleted.";
    const Case cases[] = {
        {"held, Move", &held, Index::Held, true, inUse},
        {"held, Delete", &held, Index::Held, false, inUse},
        {"two zero bytes first, Move", &unknown, Index::Free, true, untold},
        {"two zero bytes first, Delete", &unknown, Index::Free, false, untold},
        {"read-only, Move", &held, Index::ReadOnly, true, readOnly},
        {"read-only, Delete", &held, Index::ReadOnly, false, readOnly},
        {"its folder read-only, Move", &held, Index::FolderReadOnly, true, folderReadOnly},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.files.MakeFolder("C:\\UT2004\\Maps");
        f.files.PutFile("C:\\UT2004\\Cache\\G1.uxx", "a");
        f.files.PutFile(kIndex, *c.bytes);
        LoadCacheIndex(f.state, f.platform, kIndex);
        f.ui.ClearBoxes();
        f.list.SetSel(true, 0);
        if (c.index == Index::Held) f.files.HoldOpen(kIndex);
        if (c.index == Index::ReadOnly) f.files.MarkReadOnly(kIndex);
        if (c.index == Index::FolderReadOnly) f.files.MarkFolderReadOnly("C:\\UT2004\\Cache");
        if (c.move) {
            MoveToFolders(f.state, f.platform);
        } else {
            f.ui.QueueAnswer(kIdOk);
            DeleteFromCache(f.state, f.platform);
        }
        if (c.index == Index::Held) f.files.Release(kIndex);
        ASSERT_FALSE(f.ui.boxes().empty());
        EXPECT_EQ(f.ui.boxes().back().text, c.box);
        EXPECT_EQ(f.files.FileBytes("C:\\UT2004\\Cache\\G1.uxx"), "a");
        EXPECT_FALSE(f.files.Exists("C:\\UT2004\\Maps\\DM-A.ut2"));
        EXPECT_EQ(f.files.FileBytes(kIndex), *c.bytes);
        EXPECT_EQ(f.list.texts(), (std::vector<std::string>{"DM-A.ut2", "Tex.utx"}));
        EXPECT_EQ(f.list.selectedRows(), (std::vector<int>{0}));
    }
}

// Thousands of unmovable entries must not ask for thousands of OKs: ten boxes as before, then
// one that counts the rest by cause, and the command does all it can meanwhile.
TEST(FailureBoxes, TenBoxesThenOneCountsTheRestByCause) {
    Fixture f;
    std::vector<std::string> lines{"[Cache]"};
    auto add = [&](const std::string& guid, const std::string& name) {
        lines.push_back(guid + "=" + name);
    };
    for (int i = 0; i < 12; ++i) {  // a file of that name is already there
        add("T" + std::to_string(i), "Taken" + std::to_string(i) + ".ut2");
        f.files.PutFile("C:\\UT2004\\Cache\\T" + std::to_string(i) + ".uxx", "cached");
        f.files.PutFile("C:\\UT2004\\Maps\\Taken" + std::to_string(i) + ".ut2", "installed");
    }
    for (int i = 0; i < 10; ++i) add("M" + std::to_string(i), "Gone" + std::to_string(i) + ".ut2");
    for (int i = 0; i < 5; ++i) add("X" + std::to_string(i), "Odd" + std::to_string(i) + ".xyz");
    for (int i = 0; i < 3; ++i) {
        add("H" + std::to_string(i), "Held" + std::to_string(i) + ".ut2");
        f.files.PutFile("C:\\UT2004\\Cache\\H" + std::to_string(i) + ".uxx", "held");
        f.files.HoldOpen("C:\\UT2004\\Cache\\H" + std::to_string(i) + ".uxx");
    }
    add("G0", "Fine.ut2");
    f.files.PutFile("C:\\UT2004\\Cache\\G0.uxx", "fine");
    f.files.PutFile(kIndex, IndexBytes(lines));
    LoadCacheIndex(f.state, f.platform, kIndex);
    for (int i = 0; i < f.state.table.count(); ++i) f.list.SetSel(true, i);
    MoveToFolders(f.state, f.platform);

    ASSERT_EQ(f.ui.boxes().size(), 11u);
    EXPECT_EQ(f.ui.boxes()[0].text, "Move of Taken0.ut2 failed.");
    EXPECT_EQ(f.ui.boxes()[9].text, "Move of Taken9.ut2 failed.");
    EXPECT_EQ(f.ui.boxes()[10].text,
              "20 more moves failed, without a box of their own:\n"
              "2: a file of that name is already there\n"
              "10: the cached file is missing\n"
              "5: no known folder for its kind\n"
              "3: in use by another program");
    EXPECT_EQ(f.files.FileBytes("C:\\UT2004\\Maps\\Fine.ut2"), "fine");
    EXPECT_EQ(f.state.table.count(), 30);

    // Ten failures or fewer: no count. Rows 12 on are the ten entries without cached files.
    f.ui.ClearBoxes();
    for (int i = 0; i < f.state.table.count(); ++i) f.list.SetSel(i >= 12 && i < 22, i);
    DeleteFromCache(f.state, f.platform);
    ASSERT_EQ(f.ui.boxes().size(), 11u);  // the question, then one box for each
    EXPECT_EQ(f.ui.boxes()[10].text, "Deletion of Gone9.ut2 (M9) failed.");

    // One past ten is counted in the singular.
    f.ui.ClearBoxes();
    for (int i = 0; i < f.state.table.count(); ++i) f.list.SetSel(i >= 12 && i < 23, i);
    DeleteFromCache(f.state, f.platform);
    ASSERT_EQ(f.ui.boxes().size(), 12u);
    EXPECT_EQ(f.ui.boxes()[11].text,
              "1 more deletion failed, without a box of its own:\n"
              "1: the cached file is missing");
}

TEST_F(MoveTest, TwoEntriesWithOneName) {
    Install({{"G1", "Same.utx"}, {"G2", "Same.utx"}, {"G3", "Other.utx"}});
    Select({0, 1, 2});
    // Two versions: the one Select Not Installed takes (of equal generations, the one listed
    // last) goes, the other stays and is named, with no failure.
    const RemovalTally tally = MoveToFolders(state, platform);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{
                              "1 other version of a name stayed in the cache: a folder holds one "
                              "version of a name, and the one moved is the one Select Not "
                              "Installed takes (the most generations, else the latest).\n"
                              "Same.utx: G1 stayed beside G2"}));
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Textures\\Same.utx"), "data of G2");
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G1=Same.utx"}));
    EXPECT_EQ(tally.done, 2u);
    EXPECT_EQ(tally.leftOut, 1u);
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0}));
    ExpectConsistent();
}

// Real packages: a download cut short stays in the cache with its reason; of three versions of
// one name the one with the most generations goes, whatever its place, and the other two stay,
// named, not failed.
TEST_F(MoveTest, OnlyWholePackagesAndOneVersionOfANameArePlaced) {
    const std::array<uint32_t, 4> v1{1, 1, 1, 1}, v2{2, 2, 2, 2}, v3{3, 3, 3, 3}, cut{4, 4, 4, 4};
    const std::string newest = PackageBytes(128, v3, std::string(900, 'n'), 3);
    const std::string whole = PackageBytes(128, cut, std::string(5000, 'c'));
    const std::string k1 = GuidText(v1) + "-1", k2 = GuidText(v2) + "-2", k3 = GuidText(v3) + "-3",
                      kCut = GuidText(cut) + "-1";
    Install({{k1, "DM-Deck.ut2"}, {k3, "DM-Deck.ut2"}, {k2, "DM-Deck.ut2"}, {kCut, "Cut.utx"}});
    files.PutFile(std::string(kGame) + "Cache\\" + k1 + ".uxx",
                  PackageBytes(128, v1, std::string(900, 'o'), 1));
    files.PutFile(std::string(kGame) + "Cache\\" + k3 + ".uxx", newest);
    files.PutFile(std::string(kGame) + "Cache\\" + k2 + ".uxx",
                  PackageBytes(128, v2, std::string(900, 'm'), 2));
    files.PutFile(std::string(kGame) + "Cache\\" + kCut + ".uxx", whole.substr(0, 3000));
    Select({0, 1, 2, 3});
    const RemovalTally tally = MoveToFolders(state, platform);
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Maps\\DM-Deck.ut2"), newest);
    EXPECT_FALSE(files.Exists("C:\\UT2004\\Textures\\Cut.utx"));
    EXPECT_EQ(
        EntryTexts(state.table),
        (std::vector<std::string>{k1 + "=DM-Deck.ut2", k2 + "=DM-Deck.ut2", kCut + "=Cut.utx"}));
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].text.rfind("Move of Cut.utx failed. The cached package is damaged: its "
                                       "import table reaches past its end",
                                       0),
              0u)
        << ui.boxes()[0].text;
    EXPECT_NE(ui.boxes()[1].text.find("2 other versions of a name stayed in the cache"),
              std::string::npos);
    EXPECT_NE(ui.boxes()[1].text.find("DM-Deck.ut2: " + k1 + " stayed beside " + k3),
              std::string::npos);
    EXPECT_EQ(tally.done, 1u);
    EXPECT_EQ(tally.leftOut, 2u);
    ExpectConsistent();
}

// A move cut off after its copy landed and before the cached file went (a kill) is finished by
// the next: the file in place is the cached one byte for byte, so the cached file and its line
// go. Other bytes in place still fail the move, and a line listed twice goes with its file.
TEST_F(MoveTest, ACopyAlreadyInPlaceFinishesTheMove) {
    Install({{"G1", "DM-Done.ut2"}, {"G2", "DM-Other.ut2"}, {"G3", "Tex.utx"}, {"G3", "Tex.utx"}});
    files.PutFile("C:\\UT2004\\Maps\\DM-Done.ut2", "data of G1");
    files.PutFile("C:\\UT2004\\Maps\\DM-Other.ut2", "data of G9");
    Select({0, 1, 2, 3});
    const RemovalTally tally = MoveToFolders(state, platform);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Move of DM-Other.ut2 failed."}));
    EXPECT_FALSE(files.Exists("C:\\UT2004\\Cache\\G1.uxx"));
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Maps\\DM-Done.ut2"), "data of G1");
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Textures\\Tex.utx"), "data of G3");
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G2=DM-Other.ut2"}));
    EXPECT_EQ(tally.done, 3u);
    ExpectConsistent();
}

// A move that failed is not done, even when another program took its line out meanwhile.
TEST_F(MoveTest, AFailedMoveIsNotCountedWhenAnotherWriterDroppedItsLine) {
    Install({{"G1", "A.ut2"}, {"G2", "B.ut2"}}, {"Maps"}, {"G1"});
    files.PutFile(kIndex, IndexBytes({"[Cache]", "G2=B.ut2", "G5=New.ut2"}));
    Select({0, 1});
    const RemovalTally tally = MoveToFolders(state, platform);
    EXPECT_EQ(tally.selected, 2u);
    EXPECT_EQ(tally.done, 1u);
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G5=New.ut2"}));
}

TEST_F(MoveTest, OnlyTheSelectedOfTwoAlikeGoes) {
    Install({{"G1", "Same.utx"}, {"G2", "Same.utx"}, {"G3", "same.utx"}});
    Select({1});
    MoveToFolders(state, platform);
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G1=Same.utx", "G3=same.utx"}));
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Textures\\Same.utx"), "data of G2");
    ExpectConsistent();
}

TEST_F(MoveTest, EverythingMovedLeavesAnEmptyIndex) {
    Install({{"G1", "A.ut2"}, {"G2", "B.ut2"}});
    Select({0, 1});
    MoveToFolders(state, platform);
    EXPECT_EQ(state.table.count(), 0);
    EXPECT_EQ(files.FileBytes(kIndex), "[Cache]\r\n");
    ExpectConsistent();
}

// The rewrite goes to the game folder's own index, whatever file was loaded.
TEST_F(MoveTest, WorksInTheGameFolderOfTheLoadedIndex) {
    files.PutFile("D:\\Backup\\Old\\cache.ini", IndexBytes({"[Cache]", "G1=A.ut2", "G2=B.ut2"}));
    files.PutFile("D:\\Backup\\Cache\\G1.uxx", "a");
    files.MakeFolder("D:\\Backup\\Maps");
    LoadCacheIndex(state, platform, "D:\\Backup\\Old\\cache.ini");
    Select({0});
    MoveToFolders(state, platform);
    EXPECT_EQ(files.FileBytes("D:\\Backup\\Maps\\A.ut2"), "a");
    EXPECT_EQ(files.FileBytes("D:\\Backup\\Cache\\cache.ini"), IndexBytes({"[Cache]", "G2=B.ut2"}));
    EXPECT_EQ(files.FileBytes("D:\\Backup\\Old\\cache.ini"),
              IndexBytes({"[Cache]", "G1=A.ut2", "G2=B.ut2"}));
}

class DeleteTest : public CommandTest {};

TEST_F(DeleteTest, CancelTouchesNothing) {
    Install({{"G1", "A.ut2"}});
    const std::string before = *files.FileBytes(kIndex) + "[Other]\r\nx\r\n";
    files.PutFile(kIndex, before);
    Select({0});
    ui.QueueAnswer(kIdCancel);
    DeleteFromCache(state, platform);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, "Really Delete From Cache?");
    EXPECT_EQ(ui.boxes()[0].caption, std::optional<std::string>("Are you sure?"));
    EXPECT_EQ(ui.boxes()[0].style, BoxStyle::OkCancel);
    EXPECT_EQ(files.FileBytes(kIndex), before);
    EXPECT_TRUE(files.Exists("C:\\UT2004\\Cache\\G1.uxx"));
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0}));
    EXPECT_EQ(ui.waitCount(), 0);
}

TEST_F(DeleteTest, ConfirmedWithNothingSelectedRewrites) {
    Install({{"G1", "A.ut2"}});
    files.PutFile(kIndex, "[Cache]\nG1=A.ut2\n[Other]\nx\n");
    DeleteFromCache(state, platform);
    EXPECT_EQ(ui.boxes().size(), 1u);  // the confirmation only
    EXPECT_TRUE(files.Exists("C:\\UT2004\\Cache\\G1.uxx"));
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"A.ut2"}));
    EXPECT_EQ(files.FileBytes(kIndex), "[Cache]\nG1=A.ut2\n[Other]\nx\n");
}

TEST_F(DeleteTest, DeletesEveryKindAndReportsEachFailure) {
    Install({{"G1", "Readme.txt"},
             {"G2", "Gone.u"},
             {"G3", "Keep.ut2"},
             {"G1", "Twice.u"},
             {"..\\G3", "Evil.u"},
             {"G4", "Held.u"}},
            {}, {"G2"});
    files.HoldOpen("C:\\UT2004\\Cache\\G4.uxx");
    Select({0, 1, 3, 4, 5});
    DeleteFromCache(state, platform);
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{
                  "Really Delete From Cache?", "Deletion of Gone.u (G2) failed.",
                  "Deletion of Twice.u (G1) failed.", "Deletion of Evil.u (..\\G3) failed.",
                  "Deletion of Held.u (G4) failed."}));
    EXPECT_FALSE(files.Exists("C:\\UT2004\\Cache\\G1.uxx"));
    EXPECT_TRUE(files.Exists("C:\\UT2004\\Cache\\G3.uxx"));
    EXPECT_EQ(EntryTexts(state.table),
              (std::vector<std::string>{"G2=Gone.u", "G3=Keep.ut2", "G1=Twice.u", "..\\G3=Evil.u",
                                        "G4=Held.u"}));
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{0, 2, 3, 4}));
    ExpectConsistent();
}

TEST_F(DeleteTest, OnlyTheSelectedOfTwoAlikeGoes) {
    Install({{"G1", "Same.u"}, {"G2", "Same.u"}, {"G3", "same.u"}});
    Select({1});
    DeleteFromCache(state, platform);
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G1=Same.u", "G3=same.u"}));
    EXPECT_TRUE(files.Exists("C:\\UT2004\\Cache\\G1.uxx"));
    ExpectConsistent();
}

// A rewrite that cannot be made is reported; the old index stays whole.
TEST_F(DeleteTest, AFailedRewriteIsReportedAndTheOldIndexKept) {
    Install({{"G1", "A.u"}, {"G2", "B.u"}});
    const std::string before = *files.FileBytes(kIndex);
    files.FailCall(ModelFileSystem::Op::Write, 1);
    Select({0});
    DeleteFromCache(state, platform);
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[1].text, "Disk full while accessing an unnamed file.");
    EXPECT_EQ(ui.boxes()[1].style, BoxStyle::Error);
    EXPECT_EQ(files.FileBytes(kIndex), before);
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"B.u"}));
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G2=B.u"}));
    EXPECT_EQ(ui.waitCount(), 0);
}

// Before any index is loaded there is no game folder: nothing may be asked, touched or written.
TEST(NothingLoaded, MoveAndDeleteDoNothingAtAll) {
    Fixture f;
    MoveToFolders(f.state, f.platform);
    DeleteFromCache(f.state, f.platform);
    EXPECT_TRUE(f.ui.boxes().empty());
    EXPECT_EQ(f.ui.waitBegins(), 0);
    EXPECT_TRUE(f.files.changes().empty());
    EXPECT_EQ(f.list.messagesSent(), 0);
}

}  // namespace
