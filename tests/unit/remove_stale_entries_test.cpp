// Tools > Remove Stale Entries: the lines of entries whose cached file the game purged leave
// cache.ini, every other line byte for byte; the question, Cancel, an index held by the game,
// a file that came back while the question was up; and the command line's prune.
#include <gtest/gtest.h>

#include "commands/index_loader.h"
#include "commands/remove_stale_entries.h"
#include "packages/package_survey.h"
#include "packages/survey_report.h"
#include "test_support.h"
#include "tests/model/model_file_inspector.h"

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
    ModelFileInspector inspector{files};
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
    const StaleRemoval removal = RemoveStaleEntries(state, platform, inspector);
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
    EXPECT_TRUE(RemoveStaleEntries(state, platform, inspector).done);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].style, BoxStyle::Ok);
    EXPECT_EQ(files.changes().size(), changes);
}

TEST_F(StaleTest, CancelOrAHeldIndexChangesNothing) {
    ui.QueueAnswer(kIdCancel);
    EXPECT_FALSE(RemoveStaleEntries(state, platform, inspector).done);
    EXPECT_EQ(files.FileBytes(kIndex), Index(true));
    EXPECT_EQ(state.table.count(), 8);

    files.HoldOpen(kIndex);
    ui.QueueAnswer(kIdOk);
    EXPECT_FALSE(RemoveStaleEntries(state, platform, inspector).done);
    files.Release(kIndex);
    EXPECT_EQ(files.FileBytes(kIndex), Index(true));
    EXPECT_EQ(state.table.count(), 8);
    EXPECT_NE(ui.boxes().back().text.find("in use by another program"), std::string::npos);

    Fixture nothing;
    EXPECT_FALSE(RemoveStaleEntries(nothing.state, nothing.platform, inspector).done);
    EXPECT_EQ(nothing.ui.boxes().back().text, kNothingLoadedMessage);
}

// The game downloaded one of them again while the question was up: its line stays.
TEST_F(StaleTest, AFileThatCameBackStays) {
    ui.OnShow([&](const ModelUserInterface::Box&) {
        files.PutFile(std::string(kGame) + "Cache\\" + kGone2 + ".uxx", "downloaded again");
    });
    ui.QueueAnswer(kIdOk);
    const StaleRemoval removal = RemoveStaleEntries(state, platform, inspector);
    EXPECT_EQ(removal.found, 3);
    EXPECT_EQ(removal.removed, 2);
    EXPECT_EQ(
        EntryTexts(state.table),
        (std::vector<std::string>{kLive1 + "=WeaponsOfPowerTextures.utx",
                                  "; maps from the Tarnside server=", "stray text=", kNoName + "=",
                                  kLive2 + "=DM-Kept.ut2", kGone2 + "=Gone.u"}));
}

// A UT99 client's cache keeps each download's compressed file as "<hex>.tmp", cut off or
// unpacked already, and never removes it. Remove Stale Entries offers them with the stale
// lines, removes them once the index can be replaced (never while the game holds it, when it
// may be receiving one), and counts what they freed; other files stay.
TEST(StaleLeftovers, DownloadsLeftInTheCacheGoWithTheStaleLines) {
    Fixture f;
    ModelFileInspector inspector{f.files};
    const std::string live = "4F1D5B7E2A9C3E8F6B0D1C2A3B4C5D6E";  // UT99 keys: the GUID alone
    const std::string gone = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";
    const std::string cache = std::string(kGame) + "Cache\\";
    f.files.PutFile(kIndex, "[Cache]\r\n" + live + "=CTF-Face.unr\r\n" + gone + "=DM-Gone.unr\r\n");
    f.files.PutFile(cache + live + ".uxx", "cached map");
    f.files.PutFile(cache + "1A2B3C4D.tmp", std::string(3000, 'z'));
    f.files.PutFile(cache + "00FF.TMP", std::string(1000, 'z'));
    f.files.PutFile(cache + "notes.tmp", "not the game's");
    LoadCacheIndex(f.state, f.platform, kIndex);
    f.ui.ClearBoxes();
    // Check Installed Packages lists them, each with its size, after the unlisted files.
    SurveySources sources{f.files, inspector};
    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, GameLayout(), f.state.table);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[2].name, "00FF.TMP");
    EXPECT_EQ(rows[2].state, PackageState::LeftoverDownload);
    EXPECT_EQ(rows[3].size, 3000u);
    EXPECT_NE(SummaryLine(rows).find("; 2 leftover downloads;"), std::string::npos)
        << SummaryLine(rows);

    f.files.HoldOpen(kIndex);
    f.ui.QueueAnswer(kIdOk);
    EXPECT_FALSE(RemoveStaleEntries(f.state, f.platform, inspector).done);
    f.files.Release(kIndex);
    EXPECT_TRUE(f.files.Exists(cache + "1A2B3C4D.tmp"));

    f.ui.ClearBoxes();
    f.ui.QueueAnswer(kIdOk);
    const StaleRemoval removal = RemoveStaleEntries(f.state, f.platform, inspector);
    EXPECT_TRUE(removal.done);
    EXPECT_EQ(removal.removed, 1);
    EXPECT_EQ(removal.leftovers, 2);
    EXPECT_EQ(removal.leftoversRemoved, 2);
    EXPECT_EQ(removal.freed, 4000u);
    ASSERT_FALSE(f.ui.boxes().empty());
    EXPECT_EQ(f.ui.boxes()[0].text, StaleEntriesQuestion(1, 2, 4000));
    EXPECT_NE(f.ui.boxes()[0].text.find("2 downloads (4 KB) were left in the Cache folder"),
              std::string::npos)
        << f.ui.boxes()[0].text;
    EXPECT_EQ(f.files.FilesUnder(cache),
              (std::vector<std::string>{live + ".uxx", "cache.ini", "notes.tmp"}));
    EXPECT_EQ(f.files.FileBytes(kIndex), "[Cache]\r\n" + live + "=CTF-Face.unr\r\n");
}

}  // namespace
