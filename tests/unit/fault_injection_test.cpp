#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "cache/cache_index_reader.h"
#include "cache/cache_paths.h"
#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/move_to_folders.h"
#include "test_support.h"
#include "tests/support/memory_file.h"

namespace {

using Op = ModelFileSystem::Op;

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

struct Entry {
    const char* guid;
    const char* fileName;
    bool hasFile;
};

// Moves that succeed and fail in both ways, a kind without a folder, and a missing file.
const std::vector<Entry> kEntries{{"G1", "DM-One.ut2", true}, {"G2", "Tex.utx", true},
                                  {"G3", "Readme.txt", true}, {"G4", "Code.u", true},
                                  {"G5", "Gone.u", false},    {"G6", "Song.ogg", true},
                                  {"G7", "Mesh.usx", true}};
const std::vector<int> kSelected{0, 1, 2, 4, 5, 6};

struct Command {
    const char* name;
    RemovalTally (*run)(CacheState&, Platform&);
};
const Command kCommands[] = {{"Move", MoveToFolders}, {"Delete", DeleteFromCache}};
const Op kOps[] = {Op::Write, Op::Finish, Op::CreateNew, Op::Replace, Op::Move, Op::Remove};

const char* OpName(Op op) {
    switch (op) {
        case Op::Write:
            return "write";
        case Op::Finish:
            return "finish";
        case Op::CreateNew:
            return "create";
        case Op::Replace:
            return "replace";
        case Op::Move:
            return "move";
        case Op::Remove:
            return "remove";
        default:
            return "other";
    }
}

// A small cache with an index that the rewrite must change (another section, blanks), loaded
// and with some rows selected.
struct SmallCache : Fixture {
    std::string oldIndex;

    SmallCache() {
        std::vector<std::string> lines{"[Cache]"};
        for (const Entry& e : kEntries) {
            lines.push_back(std::string(e.guid) + " = " + e.fileName);
            if (e.hasFile) files.PutFile(CachedFilePath(kGame, GameLayout(), e.guid), e.guid);
        }
        lines.push_back("[Other]");
        lines.push_back("kept=until rewritten");
        for (const char* folder : {"Maps", "Textures", "System", "Music"})
            files.MakeFolder(std::string(kGame) + folder);
        oldIndex = IndexBytes(lines);
        files.PutFile(kIndex, oldIndex);
        LoadCacheIndex(state, platform, kIndex);
        for (int row : kSelected) list.SetSel(true, row);
        ui.ClearBoxes();
    }

    int Calls(Op op) const { return files.Calls(op); }
};

std::vector<CacheEntry> ReadBack(const std::string& bytes) {
    MemoryFile file(bytes);
    LineReader reader(file);
    CacheTable table;
    ReadCacheIndex(reader, table, nullptr, nullptr);
    return table.entries();
}

size_t ErrorBoxes(const ModelUserInterface& ui) {
    return static_cast<size_t>(
        std::count_if(ui.boxes().begin(), ui.boxes().end(),
                      [](const auto& b) { return b.style == BoxStyle::Error; }));
}

// Every write, finish, create, replace, move and remove of a clean run fails in turn. After
// each: the index on disk is the old one byte for byte or the new one complete, no temporary
// file is left, list and table agree, an entry stays exactly when its cached file stayed, and
// every failure that cost something was told in a box.
TEST(FaultInjection, EveryFailingCallLeavesAWholeIndexAndTellsTheUser) {
    for (const Command& command : kCommands) {
        SmallCache clean;
        std::map<Op, int> before;
        for (Op op : kOps) before[op] = clean.Calls(op);
        command.run(clean.state, clean.platform);
        ASSERT_EQ(ErrorBoxes(clean.ui), 0u) << command.name;
        const size_t cleanBoxes = clean.ui.boxes().size();
        const int cleanCount = clean.state.table.count();

        for (Op op : kOps) {
            const int calls = clean.Calls(op) - before[op];
            for (int nth = 1; nth <= calls; ++nth) {
                SCOPED_TRACE(std::string(command.name) + ", " + OpName(op) + " #" +
                             std::to_string(nth));
                SmallCache run;
                run.files.FailCall(op, nth);
                command.run(run.state, run.platform);

                std::vector<std::string> names;
                for (const CacheEntry& e : run.state.table.entries()) names.push_back(e.fileName);
                EXPECT_EQ(run.list.texts(), names);
                EXPECT_EQ(run.ui.waitCount(), 0);

                const std::vector<std::string> cacheFiles =
                    run.files.FilesUnder("C:\\UT2004\\Cache");
                for (const std::string& name : cacheFiles)
                    EXPECT_TRUE(name == "cache.ini" || name.find("cache.ini") != 0) << name;

                const std::string index = run.files.FileBytes(kIndex).value_or("(missing)");
                if (index == run.oldIndex) {
                    EXPECT_EQ(ErrorBoxes(run.ui), 1u);  // the failed rewrite was told
                } else {
                    EXPECT_EQ(ReadBack(index), run.state.table.entries());
                    EXPECT_EQ(ErrorBoxes(run.ui), 0u);
                }

                // Each entry kept by a failed move or deletion got its own box.
                const int kept = run.state.table.count() - cleanCount;
                EXPECT_GE(kept, 0);
                EXPECT_LE(kept, op == Op::Move || op == Op::Remove ? 1 : 0);
                EXPECT_EQ(run.ui.boxes().size() - ErrorBoxes(run.ui),
                          cleanBoxes + static_cast<size_t>(kept));
                for (const Entry& e : kEntries) {
                    const bool listed = std::any_of(
                        run.state.table.entries().begin(), run.state.table.entries().end(),
                        [&](const CacheEntry& c) { return c.guid == e.guid; });
                    const bool fileStayed =
                        run.files.Exists(CachedFilePath(kGame, GameLayout(), e.guid));
                    EXPECT_EQ(listed, e.hasFile ? fileStayed : true) << e.guid;
                }
            }
        }
    }
}

}  // namespace
