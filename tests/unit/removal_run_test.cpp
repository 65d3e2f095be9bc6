// A long Move or Delete: a progress window with Cancel, and the index rewritten as the command
// goes, so that whenever it stops the index and the files agree.
#include <gtest/gtest.h>

#include "cache/cache_paths.h"
#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/move_to_folders.h"
#include "test_support.h"

namespace {

using Op = ModelFileSystem::Op;

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

struct Command {
    const char* name;
    RemovalTally (*run)(CacheState&, Platform&, const RemovalPacing&);
    const char* caption;
};
RemovalTally Delete(CacheState& state, Platform& platform, const RemovalPacing& pacing) {
    return DeleteFromCache(state, platform, pacing);
}
const Command kCommands[] = {{"Move", MoveToFolders, "Moving To Folders"},
                             {"Delete", Delete, "Deleting From Cache"}};

// Entries G0..G(n-1), maps, each with its cached file; all selected.
struct Rig : Fixture {
    explicit Rig(int n) {
        std::vector<std::string> lines{"[Cache]"};
        for (int i = 0; i < n; ++i) {
            lines.push_back(Guid(i) + "=DM-" + std::to_string(i) + ".ut2");
            files.PutFile(CachedFilePath(kGame, GameLayout(), Guid(i)), "map " + std::to_string(i));
        }
        files.MakeFolder("C:\\UT2004\\Maps");
        files.PutFile(kIndex, IndexBytes(lines));
        LoadCacheIndex(state, platform, kIndex);
        for (int i = 0; i < n; ++i) list.SetSel(true, i);
    }
    static std::string Guid(int i) { return "G" + std::to_string(i); }

    // The entries the index on disk lists are exactly those whose cached files are there.
    void ExpectIndexAgreesWithFiles(int n) {
        CacheState read;
        Fixture reader;
        reader.files.PutFile(kIndex, files.FileBytes(kIndex).value_or(""));
        LoadCacheIndex(read, reader.platform, kIndex);
        std::vector<std::string> listed;
        for (const CacheEntry& e : read.table.entries()) listed.push_back(e.guid);
        std::vector<std::string> cached;
        for (int i = 0; i < n; ++i)
            if (files.Exists(CachedFilePath(kGame, GameLayout(), Guid(i))))
                cached.push_back(Guid(i));
        EXPECT_EQ(listed, cached);
    }
};

// Cut short at any file (here: looked at as each begins), the index lists what is still in
// the cache, give or take the work of one interval; with no interval, exactly.
TEST(RemovalRun, TheIndexIsRewrittenAsTheCommandGoes) {
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        Rig rig(6);
        int looked = 0;
        rig.ui.progress().OnBegin([&](int) {
            rig.ExpectIndexAgreesWithFiles(6);
            ++looked;
        });
        command.run(rig.state, rig.platform, RemovalPacing{std::chrono::milliseconds(0), 1});
        EXPECT_EQ(looked, 6);
        EXPECT_EQ(rig.ui.progressCaptions(), (std::vector<std::string>{command.caption}));
        EXPECT_EQ(rig.files.FileBytes(kIndex), IndexBytes({"[Cache]"}));
        EXPECT_TRUE(rig.list.texts().empty());
    }
}

// Cancel stops before the next file and rewrites at once; below the threshold no progress
// window shows.
TEST(RemovalRun, CancelStopsAfterTheCurrentFile) {
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        Rig rig(5);
        rig.ui.progress().CancelDuring(3);
        command.run(rig.state, rig.platform, RemovalPacing{std::chrono::hours(1), 5});
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(rig.files.Exists(CachedFilePath(kGame, GameLayout(), Rig::Guid(i))), i >= 3)
                << i;
        rig.ExpectIndexAgreesWithFiles(5);
        EXPECT_EQ(rig.list.texts(), (std::vector<std::string>{"DM-3.ut2", "DM-4.ut2"}));
        EXPECT_EQ(rig.list.selectedRows(), (std::vector<int>{0, 1}));

        Rig small(4);
        command.run(small.state, small.platform, RemovalPacing{std::chrono::hours(1), 5});
        EXPECT_EQ(small.ui.progress().progressShown(), 0);
        EXPECT_TRUE(small.list.texts().empty());
    }
}

// The game writes the index in the middle of the command: later rewrites merge, and rows of
// the entries still to come are found in the table read again.
TEST(RemovalRun, EntriesTheGameWritesMeanwhileStay) {
    Rig rig(6);
    rig.ui.progress().OnBegin([&](int index) {
        if (index != 3) return;
        std::string bytes = rig.files.FileBytes(kIndex).value_or("");
        rig.files.PutFile(kIndex, IndexBytes({"[Cache]", "N0=DM-New.ut2"}) + bytes.substr(9));
    });
    MoveToFolders(rig.state, rig.platform, RemovalPacing{std::chrono::milliseconds(0), 1});
    EXPECT_EQ(rig.files.FileBytes(kIndex), IndexBytes({"[Cache]", "N0=DM-New.ut2"}));
    EXPECT_EQ(rig.list.texts(), (std::vector<std::string>{"DM-New.ut2"}));
    for (int i = 0; i < 6; ++i)
        EXPECT_TRUE(rig.files.Exists("C:\\UT2004\\Maps\\DM-" + std::to_string(i) + ".ut2")) << i;
}

// A rewrite that fails on the way ends the command: no more files go than the index records.
TEST(RemovalRun, AFailedRewriteOnTheWayStopsTheCommand) {
    Rig rig(4);
    rig.files.FailCall(Op::Replace, 2);
    MoveToFolders(rig.state, rig.platform, RemovalPacing{std::chrono::milliseconds(0), 1});
    ASSERT_EQ(rig.ui.boxes().size(), 1u);
    EXPECT_EQ(rig.ui.boxes()[0].style, BoxStyle::Error);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rig.files.Exists(CachedFilePath(kGame, GameLayout(), Rig::Guid(i))), i >= 2) << i;
    // The first file's removal landed; the second's is noted for the next rewrite.
    EXPECT_EQ(rig.files.FileBytes(kIndex),
              IndexBytes({"[Cache]", "G1=DM-1.ut2", "G2=DM-2.ut2", "G3=DM-3.ut2"}));
    EXPECT_EQ(rig.state.unwrittenRemovals.size(), 1u);
}

}  // namespace
