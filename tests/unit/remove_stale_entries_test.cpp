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
#include "uz/uz_file.h"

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

// The question says why lines are stale only where the game purges, and its counts and
// plurals agree; the closing line says what went.
TEST(StaleQuestion, SaysWhatIsStaleAndWhy) {
    const auto facts = [](int stale, std::optional<int> days, std::vector<std::string> tmp,
                          uint64_t bytes) {
        StaleFacts f;
        f.stale = stale;
        f.purgeDays = days;
        f.leftovers = std::move(tmp);
        f.leftoverBytes = bytes;
        return f;
    };
    const struct {
        StaleFacts facts;
        const char* text;
    } cases[] = {
        {facts(1, 30, {}, 0),
         "1 entry of cache.ini has no cached file in the Cache folder: the game deletes cached "
         "files it has not used for 30 days (PurgeCacheDays) and keeps its line.\nRemove this "
         "line from cache.ini? No other line changes."},
        {facts(2, 0, {}, 0),
         "2 entries of cache.ini have no cached file in the Cache folder. The game keeps its "
         "cached files (PurgeCacheDays=0): these were removed by hand or by another program."
         "\nRemove these lines from cache.ini? No other line changes."},
        {facts(0, 0, {"a .uz download of CTF-Face.unr"}, 17 * 1024),
         "1 download (17 KB) was left in the Cache folder by the game as a .tmp file, the "
         "compressed form it received:\n- a .uz download of CTF-Face.unr\nRemove this file?"},
        {facts(0, std::nullopt, {"a .uz2 download", "a package download"}, 2048),
         "2 downloads (2 KB) were left in the Cache folder by the game as .tmp files, the "
         "compressed form it received:\n- a .uz2 download\n- a package download\nRemove these "
         "files?"},
    };
    for (const auto& c : cases) EXPECT_EQ(StaleEntriesQuestion(c.facts), c.text);
    StaleRemoval removal;
    EXPECT_EQ(StaleRemovalDone(removal), "Nothing was removed.");
    removal.removed = 1;
    removal.leftoversRemoved = 2;
    removal.freed = 4096;
    EXPECT_EQ(StaleRemovalDone(removal),
              "Removed 1 stale line from cache.ini and 2 leftover downloads (4 KB).");
}

TEST_F(StaleTest, AsksThenDropsOnlyTheStaleLines) {
    ui.QueueAnswer(kIdOk);
    const StaleRemoval removal = RemoveStaleEntries(state, platform, inspector);
    EXPECT_EQ(removal.found, 3);
    EXPECT_EQ(removal.removed, 3);
    EXPECT_TRUE(removal.done);
    ASSERT_EQ(ui.boxes().size(), 2u);
    StaleFacts facts;
    facts.stale = 3;
    EXPECT_EQ(ui.boxes()[0].text, StaleEntriesQuestion(facts));
    EXPECT_EQ(ui.boxes()[0].style, BoxStyle::YesNo);
    EXPECT_EQ(ui.boxes()[0].text,
              "3 entries of cache.ini have no cached file in the Cache folder.\nRemove these lines "
              "from cache.ini? No other line changes.");
    // What went, once it went.
    EXPECT_EQ(ui.boxes()[1].text, "Removed 3 stale lines from cache.ini.");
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
// What a UT99 client leaves in its Cache as "<hex>.tmp": each the .uz or .uz2 download of a
// package, as received, and quiet for long. Only such files go; a player's own file of such a
// name, a download written in the last minutes, one another program holds and a link stay,
// each listed for what it is.
TEST(StaleLeftovers, OnlyRealDownloadsLeftInTheCacheGo) {
    Fixture f;
    ModelFileInspector inspector{f.files};
    const std::string live = "4F1D5B7E2A9C3E8F6B0D1C2A3B4C5D6E";  // UT99 keys: the GUID alone
    const std::string gone = "0A1B2C3D4E5F60718293A4B5C6D7E8F9";
    const std::string cache = std::string(kGame) + "Cache\\";
    const std::string map = PackageFixture(69, {1, 2, 3, 4}, std::string(3000, 'm'), 1, 0);
    f.files.PutFile(kIndex, "[Cache]\r\n" + live + "=CTF-Face.unr\r\n" + gone + "=DM-Gone.unr\r\n");
    f.files.PutFile(cache + live + ".uxx", map);
    const std::string uz = UzFileOf("CTF-Face.unr", map), uz2 = Uz2Of(map);
    struct Tmp {
        const char* name;
        std::string bytes;
        int64_t writtenAgo;
        bool download;
        const char* note;  // the start of its row's note
    };
    const Tmp tmps[] = {
        {"003C.tmp", uz, 3600, true, "A .uz download of CTF-Face.unr: Remove Stale Entries"},
        {"00FF.TMP", uz2, 86400, true, "A .uz2 download: Remove Stale Entries removes it."},
        {"1A2B.tmp", "my own notes, not the game's", 86400, false,
         "Its first bytes are no download's, so it is kept."},
        {"2B3C.tmp", uz, 60, false, "A .uz download of CTF-Face.unr, written in the last ten"},
        {"3C4D.tmp", uz, 3600, false, "It is held by another program, so it is kept."},
    };
    for (const Tmp& t : tmps) {
        f.files.PutFile(cache + t.name, t.bytes);
        f.files.SetWrittenAgo(cache + t.name, t.writtenAgo);
    }
    f.files.HoldOpen(cache + "3C4D.tmp");
    f.files.PutFile("C:\\Elsewhere\\Big.uz", uz);
    f.files.SetWrittenAgo("C:\\Elsewhere\\Big.uz", 3600);
    f.files.PutLink(cache + "4D5E.tmp", "C:\\Elsewhere\\Big.uz");
    LoadCacheIndex(f.state, f.platform, kIndex);
    f.ui.ClearBoxes();

    // Check Installed Packages lists each, after the entries, for what it is.
    SurveySources sources{f.files, inspector};
    const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, GameLayout(), f.state.table);
    ASSERT_EQ(rows.size(), 8u);
    for (size_t i = 0; i < std::size(tmps); ++i) {
        SCOPED_TRACE(tmps[i].name);
        EXPECT_EQ(rows[2 + i].name, tmps[i].name);
        EXPECT_EQ(rows[2 + i].state,
                  tmps[i].download ? PackageState::LeftoverDownload : PackageState::OtherCacheFile);
        EXPECT_EQ(rows[2 + i].note.rfind(tmps[i].note, 0), 0u) << rows[2 + i].note;
    }
    EXPECT_EQ(rows[7].name, "4D5E.tmp");
    EXPECT_EQ(rows[7].state, PackageState::OtherCacheFile);
    EXPECT_NE(SummaryLine(rows).find("; 2 leftover downloads; 4 other .tmp files kept;"),
              std::string::npos)
        << SummaryLine(rows);

    f.ui.QueueAnswer(kIdOk);
    const StaleRemoval removal = RemoveStaleEntries(f.state, f.platform, inspector);
    EXPECT_TRUE(removal.done);
    EXPECT_EQ(removal.removed, 1);
    EXPECT_EQ(removal.leftovers, 2);
    EXPECT_EQ(removal.leftoversRemoved, 2);
    EXPECT_EQ(removal.freed, uz.size() + uz2.size());
    ASSERT_FALSE(f.ui.boxes().empty());
    StaleFacts facts;
    facts.stale = 1;
    facts.leftovers = {"a .uz download of CTF-Face.unr", "a .uz2 download"};
    facts.leftoverBytes = uz.size() + uz2.size();
    EXPECT_EQ(f.ui.boxes()[0].text, StaleEntriesQuestion(facts));
    EXPECT_NE(f.ui.boxes()[0].text.find("\n- a .uz download of CTF-Face.unr\n- a .uz2 download\n"),
              std::string::npos)
        << f.ui.boxes()[0].text;
    for (const char* kept : {"1A2B.tmp", "2B3C.tmp", "3C4D.tmp"})
        EXPECT_TRUE(f.files.Exists(cache + kept)) << kept;
    EXPECT_FALSE(f.files.Exists(cache + "003C.tmp"));
    EXPECT_FALSE(f.files.Exists(cache + "00FF.TMP"));
    EXPECT_TRUE(inspector.StandingOf(cache + "4D5E.tmp"));  // the link, and what it leads to
    EXPECT_EQ(f.files.FileBytes("C:\\Elsewhere\\Big.uz"), uz);
    EXPECT_EQ(f.files.FileBytes(kIndex), "[Cache]\r\n" + live + "=CTF-Face.unr\r\n");
}

// A leftover that cannot be removed is reported, and fails the removal's count; with nothing
// stale the index is not written again.
TEST(StaleLeftovers, ALeftoverThatStaysIsReportedAndNothingIsRewritten) {
    Fixture f;
    ModelFileInspector inspector{f.files};
    const std::string cache = std::string(kGame) + "Cache\\";
    const std::string live = "4F1D5B7E2A9C3E8F6B0D1C2A3B4C5D6E";
    const std::string map = PackageFixture(69, {1, 2, 3, 4}, std::string(300, 'm'), 1, 0);
    f.files.PutFile(kIndex, "[Cache]\r\n" + live + "=CTF-Face.unr\r\n");
    f.files.PutFile(cache + live + ".uxx", map);
    f.files.PutFile(cache + "003C.tmp", UzFileOf("CTF-Face.unr", map));
    f.files.SetWrittenAgo(cache + "003C.tmp", 3600);
    LoadCacheIndex(f.state, f.platform, kIndex);
    f.ui.ClearBoxes();
    f.files.FailCall(ModelFileSystem::Op::Remove, 1);
    f.ui.QueueAnswer(kIdOk);
    const StaleRemoval removal = RemoveStaleEntries(f.state, f.platform, inspector);
    EXPECT_EQ(removal.leftoversRemoved, 0);
    EXPECT_EQ(removal.leftoversFailed, 1);
    ASSERT_EQ(f.ui.boxes().size(), 3u);
    EXPECT_NE(f.ui.boxes()[1].text.find("003C.tmp could not be removed"), std::string::npos);
    EXPECT_EQ(f.ui.boxes()[2].text, "Nothing was removed.");
    EXPECT_EQ(f.files.Calls(ModelFileSystem::Op::Replace), 0);
}

}  // namespace
