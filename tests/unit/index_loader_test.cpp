#include "commands/index_loader.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace {

using Op = ModelFileSystem::Op;

constexpr char kOther[] = "D:\\Backup\\Old\\cache.ini";

class LoaderTest : public ::testing::Test, protected Fixture {
  protected:
    void ExpectNothingLoaded() {
        EXPECT_EQ(list.GetCount(), 0);
        EXPECT_EQ(state.table.count(), 0);
        EXPECT_EQ(state.gameFolder, "");
        EXPECT_EQ(ui.label(), "");
    }
    void ExpectListMirrorsTable() { EXPECT_EQ(list.texts(), FileNames(state.table)); }
    static std::vector<std::string> FileNames(const CacheTable& table) {
        std::vector<std::string> out;
        for (const CacheEntry& e : table.entries()) out.push_back(e.fileName);
        return out;
    }
};

TEST_F(LoaderTest, StartUpLoadsTheDefaultIndex) {
    files.PutFile(kDefaultIndexPath, IndexBytes({"[Cache]", "G1=DM-One.ut2", "G2=Tex.utx"}));
    LoadDefaultIndexAtStartup(state, platform);
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"DM-One.ut2", "Tex.utx"}));
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G1=DM-One.ut2", "G2=Tex.utx"}));
    EXPECT_EQ(state.gameFolder, "c:\\ut2004\\");
    EXPECT_EQ(ui.label(), "c:\\ut2004\\");  // the letter case of the path
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(ui.waitCount(), 0);
    EXPECT_EQ(ui.waitBegins(), 1);
    EXPECT_FALSE(list.updating());
}

TEST_F(LoaderTest, StartUpWithoutAUsableDefaultIndexIsSilent) {
    LoadDefaultIndexAtStartup(state, platform);  // missing
    ExpectNothingLoaded();
    files.PutFile(kDefaultIndexPath, IndexBytes({"[Cache]", "G1=DM-One.ut2"}));
    files.HoldOpen(kDefaultIndexPath);  // the game has it open
    LoadDefaultIndexAtStartup(state, platform);
    ExpectNothingLoaded();
    EXPECT_TRUE(ui.boxes().empty());
    EXPECT_EQ(ui.waitBegins(), 0);
}

TEST_F(LoaderTest, EachUnrecognizedLineIsShownWhileEarlierRowsAreListed) {
    files.PutFile(kOther, IndexBytes({"stray", "[Cache]", "G1=One.u", "[Other]", " X = Y ",
                                      "[Cache]", "G2=Two.u"}));
    std::vector<std::vector<std::string>> rowsWhileShown;
    ui.OnShow([&](const ModelUserInterface::Box&) {
        EXPECT_FALSE(list.updating()) << "rows must be drawn while a box is up";
        EXPECT_TRUE(ui.waitCursorShown());
        rowsWhileShown.push_back(list.texts());
    });
    LoadCacheIndex(state, platform, kOther);
    ASSERT_EQ(ui.boxes().size(), 2u);
    EXPECT_EQ(ui.boxes()[0].text,
              "Unrecognized Line:\nstray\nBackup your cache.ini before continuing");
    EXPECT_EQ(ui.boxes()[1].text,
              "Unrecognized Line:\nX = Y\nBackup your cache.ini before continuing");
    for (const auto& box : ui.boxes()) {
        EXPECT_EQ(box.caption, std::nullopt);
        EXPECT_EQ(box.style, BoxStyle::Ok);
    }
    EXPECT_EQ(rowsWhileShown, (std::vector<std::vector<std::string>>{{}, {"One.u"}}));
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"One.u", "Two.u"}));
    EXPECT_EQ(ui.label(), "D:\\Backup\\");
}

TEST_F(LoaderTest, ASecondLoadReplacesTheFirst) {
    files.PutFile(kDefaultIndexPath, IndexBytes({"[Cache]", "G1=One.u", "G2=Two.u"}));
    LoadDefaultIndexAtStartup(state, platform);
    list.SetSel(true, 1);
    files.PutFile(kOther, IndexBytes({"[Cache]", "H1=Three.u"}));
    OpenChosenIndex(state, platform, std::string(kOther));
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"Three.u"}));
    EXPECT_TRUE(list.selectedRows().empty());
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"H1=Three.u"}));
    EXPECT_EQ(state.gameFolder, "D:\\Backup\\");

    // An index without entries still sets the game folder.
    files.PutFile("E:\\G\\Cache\\cache.ini", IndexBytes({"[Other]"}));
    LoadCacheIndex(state, platform, "E:\\G\\Cache\\cache.ini");
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(state.gameFolder, "E:\\G\\");
    EXPECT_EQ(ui.label(), "E:\\G\\");
    EXPECT_TRUE(ui.boxes().empty());
}

// Refused loads change nothing of the state loaded before, and say why.
TEST_F(LoaderTest, ARefusedLoadKeepsThePreviousState) {
    files.PutFile(kDefaultIndexPath, IndexBytes({"[Cache]", "G1=One.u"}));
    LoadDefaultIndexAtStartup(state, platform);
    list.SetSel(true, 0);
    files.PutFile("C:\\cache.ini", IndexBytes({"[Cache]", "X=x.u"}));
    const std::vector<std::string> paths{"C:\\cache.ini", "D:\\Missing\\Cache\\cache.ini"};
    for (const std::string& path : paths) {
        ui.ClearBoxes();
        LoadCacheIndex(state, platform, path);
        ASSERT_EQ(ui.boxes().size(), 1u) << path;
        EXPECT_EQ(ui.boxes()[0].style, BoxStyle::Error);
        EXPECT_NE(ui.boxes()[0].text.find(path), std::string::npos) << ui.boxes()[0].text;
        EXPECT_EQ(list.texts(), (std::vector<std::string>{"One.u"}));
        EXPECT_EQ(list.selectedRows(), (std::vector<int>{0}));
        EXPECT_EQ(state.gameFolder, "c:\\ut2004\\");
        EXPECT_EQ(ui.label(), "c:\\ut2004\\");
        EXPECT_EQ(ui.waitCount(), 0);
    }
    OpenChosenIndex(state, platform, std::nullopt);  // the dialog was cancelled
    EXPECT_EQ(EntryTexts(state.table), (std::vector<std::string>{"G1=One.u"}));
}

TEST_F(LoaderTest, AReadErrorLeavesNothingLoaded) {
    files.PutFile(kDefaultIndexPath, IndexBytes({"[Cache]", "G1=One.u"}));
    LoadDefaultIndexAtStartup(state, platform);
    std::string big = "[Cache]\r\n";
    for (int i = 0; i < 20000; ++i) big += "G" + std::to_string(i) + "=Name.u\r\n";
    files.PutFile(kOther, big);
    files.FailCall(Op::Read, 2);  // after the first piece was read and listed
    LoadCacheIndex(state, platform, kOther);
    ExpectNothingLoaded();
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, "An unknown error occurred while accessing an unnamed file.");
    EXPECT_EQ(ui.boxes()[0].style, BoxStyle::Error);
    EXPECT_EQ(ui.waitCount(), 0);
    EXPECT_FALSE(list.updating());
    EXPECT_EQ(files.FileBytes(kDefaultIndexPath), IndexBytes({"[Cache]", "G1=One.u"}));
}

}  // namespace
