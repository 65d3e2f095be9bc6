// Tools > Remove Stale Entries: the lines of entries whose cached file the game purged leave
// cache.ini, every other line byte for byte; the question, Cancel, an index held by the game,
// a file that came back while the question was up; and the command line's prune.
#include <gtest/gtest.h>

#include "commands/index_loader.h"
#include "commands/remove_stale_entries.h"
#include "test_support.h"

namespace {

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

// An index as a real cache holds it: keys GUID-N, a stale entry between live ones, an older
// bare GUID, a comment, a line the reader reports and another section, with the ends the game
// writes; and what players and server admins add inside the section by hand: a note, stray
// text, a key without a file name and a blank line, which name no cached file and stay.
const std::string kLive1 = "77C5FE37436E3AA55D7AA28CF9F82818-2";
const std::string kGone1 = "0A1B2C3D4E5F60718293A4B5C6D7E8F9-1";
const std::string kLive2 = "11111111222222223333333344444444-7";
const std::string kGone2 = "DEADBEEF000000010000000200000003-3";
const std::string kGone3 = "0123456789ABCDEF0123456789ABCDEF";
const std::string kNoName = "FEEDFACE00000000FEEDFACE00000000-1";

class StaleTest : public ::testing::Test, protected Fixture {
  protected:
    StaleTest() {
        files.PutFile(kIndex, Index(true));
        files.PutFile(std::string(kGame) + "Cache\\" + kLive1 + ".uxx", "live one");
        files.PutFile(std::string(kGame) + "Cache\\" + kLive2 + ".uxx", "live two");
        LoadCacheIndex(state, platform, kIndex);
        ui.ClearBoxes();
    }
    static std::string Index(bool withStale) {
        std::string index =
            "; kept by hand\r\n[Cache]\r\n" + kLive1 + "=WeaponsOfPowerTextures.utx\r\n";
        if (withStale) index += kGone1 + "=DM-Purged.ut2\r\n";
        index += "; maps from the Tarnside server\r\nstray text\n\r\n" + kNoName + "=\r\n";
        index += kLive2 + "=DM-Kept.ut2\r\n";
        if (withStale) index += kGone2 + "=Gone.u\r\n" + kGone3 + "=Old.utx\n";
        return index + "[Other]\r\nX=Y\r\n";
    }
};

TEST_F(StaleTest, AsksThenDropsOnlyTheStaleLines) {
    ui.QueueAnswer(kIdOk);
    const StaleRemoval removal = RemoveStaleEntries(state, platform);
    EXPECT_EQ(removal.found, 3);
    EXPECT_EQ(removal.removed, 3);
    EXPECT_TRUE(removal.done);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, StaleEntriesQuestion(3));
    EXPECT_EQ(ui.boxes()[0].style, BoxStyle::OkCancel);
    EXPECT_NE(ui.boxes()[0].text.find("3 entries of cache.ini have no cached file"),
              std::string::npos);
    EXPECT_EQ(files.FileBytes(kIndex), Index(false));
    EXPECT_EQ(EntryTexts(state.table),
              (std::vector<std::string>{kLive1 + "=WeaponsOfPowerTextures.utx",
                                        "; maps from the Tarnside server=", "stray text=",
                                        kNoName + "=", kLive2 + "=DM-Kept.ut2"}));
    EXPECT_EQ(list.GetCount(), 5);
    // The cached files stay.
    EXPECT_EQ(files.FilesUnder(std::string(kGame) + "Cache").size(), 3u);

    // Nothing stale is said so, and nothing is written.
    ui.ClearBoxes();
    const size_t changes = files.changes().size();
    EXPECT_TRUE(RemoveStaleEntries(state, platform).done);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].style, BoxStyle::Ok);
    EXPECT_EQ(files.changes().size(), changes);
}

TEST_F(StaleTest, CancelOrAHeldIndexChangesNothing) {
    ui.QueueAnswer(kIdCancel);
    EXPECT_FALSE(RemoveStaleEntries(state, platform).done);
    EXPECT_EQ(files.FileBytes(kIndex), Index(true));
    EXPECT_EQ(state.table.count(), 8);

    files.HoldOpen(kIndex);
    ui.QueueAnswer(kIdOk);
    EXPECT_FALSE(RemoveStaleEntries(state, platform).done);
    files.Release(kIndex);
    EXPECT_EQ(files.FileBytes(kIndex), Index(true));
    EXPECT_EQ(state.table.count(), 8);
    EXPECT_NE(ui.boxes().back().text.find("in use by another program"), std::string::npos);

    Fixture nothing;
    EXPECT_FALSE(RemoveStaleEntries(nothing.state, nothing.platform).done);
    EXPECT_EQ(nothing.ui.boxes().back().text, kNothingLoadedMessage);
}

// The game downloaded one of them again while the question was up: its line stays.
TEST_F(StaleTest, AFileThatCameBackStays) {
    ui.OnShow([&](const ModelUserInterface::Box&) {
        files.PutFile(std::string(kGame) + "Cache\\" + kGone2 + ".uxx", "downloaded again");
    });
    ui.QueueAnswer(kIdOk);
    const StaleRemoval removal = RemoveStaleEntries(state, platform);
    EXPECT_EQ(removal.found, 3);
    EXPECT_EQ(removal.removed, 2);
    EXPECT_EQ(
        EntryTexts(state.table),
        (std::vector<std::string>{kLive1 + "=WeaponsOfPowerTextures.utx",
                                  "; maps from the Tarnside server=", "stray text=", kNoName + "=",
                                  kLive2 + "=DM-Kept.ut2", kGone2 + "=Gone.u"}));
}

}  // namespace
