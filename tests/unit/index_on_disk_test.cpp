// A load replaces the state only as a whole, and a rewrite keeps what another program wrote
// to the index after it was loaded.
#include <gtest/gtest.h>

#include "files/temporary_file.h"

#include <functional>
#include <new>
#include <stdexcept>

#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/move_to_folders.h"
#include "test_support.h"

namespace {

using Op = ModelFileSystem::Op;

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";
constexpr char kOtherIndex[] = "D:\\Games\\UT2004\\Cache\\cache.ini";

struct Command {
    const char* name;
    RemovalTally (*run)(CacheState&, Platform&);
};
const Command kCommands[] = {{"Move", MoveToFolders}, {"Delete", DeleteFromCache}};

class IndexOnDiskTest : public ::testing::Test, protected Fixture {
  protected:
    // An installation whose index lists these entries, each with its cached file.
    void Install(const std::string& game, const std::vector<std::string>& entries) {
        std::vector<std::string> lines{"[Cache]"};
        for (const std::string& entry : entries) {
            lines.push_back(entry);
            const std::string guid = entry.substr(0, entry.find('='));
            files.PutFile(game + "Cache\\" + guid + ".uxx", "data of " + guid);
        }
        for (const char* folder : {"Maps", "System", "Textures"}) files.MakeFolder(game + folder);
        files.PutFile(game + "Cache\\cache.ini", IndexBytes(lines));
    }

    // Another program (the game, after a download) writes the index anew.
    void OtherProgramWrites(const std::vector<std::string>& entries) {
        std::vector<std::string> lines{"[Cache]"};
        for (const std::string& entry : entries) {
            lines.push_back(entry);
            const std::string guid = entry.substr(0, entry.find('='));
            files.PutFile(std::string(kGame) + "Cache\\" + guid + ".uxx", "data of " + guid);
        }
        files.PutFile(kIndex, IndexBytes(lines));
    }

    void ExpectShows(const std::vector<std::string>& entries) {
        EXPECT_EQ(EntryTexts(state.table), entries);
        std::vector<std::string> names;
        for (const std::string& entry : entries) names.push_back(entry.substr(entry.find('=') + 1));
        EXPECT_EQ(list.texts(), names);
    }
};

// A load that fails half way, for whatever reason, must never leave the rows of the new
// index under the game folder of the old one: the next rewrite would put them in its index.
TEST_F(IndexOnDiskTest, ALoadThatFailsMidwayLeavesNoTraceOfItsIndex) {
    struct Failure {
        const char* name;
        void (*raise)();
    };
    const Failure failures[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"a runtime error", [] { throw std::runtime_error("the box could not be shown"); }},
        {"something that is no exception class", [] { throw 42; }},
    };
    const std::string firstIndex = IndexBytes({"[Cache]", "A1=First.ut2", "A2=Second.u"});
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.name);
        Fixture run;
        run.files.PutFile(kIndex, firstIndex);
        run.files.PutFile("C:\\UT2004\\Cache\\A1.uxx", "data of A1");
        run.files.MakeFolder("C:\\UT2004\\Maps");
        run.files.PutFile(kOtherIndex, IndexBytes({"[Cache]", "B1=Other.ut2", "[Other]", "stray",
                                                   "[Cache]", "B2=Late.u"}));
        LoadCacheIndex(run.state, run.platform, kIndex);

        bool thrown = false;
        run.ui.OnShow([&](const ModelUserInterface::Box&) {
            if (thrown) return;
            thrown = true;
            failure.raise();  // while the box for "stray" is up, B1 already listed
        });
        ASSERT_NO_THROW(LoadCacheIndex(run.state, run.platform, kOtherIndex));
        ASSERT_EQ(run.ui.boxes().size(), 2u);
        EXPECT_EQ(run.ui.boxes()[1].style, BoxStyle::Error);
        EXPECT_EQ(run.list.GetCount(), 0);
        EXPECT_EQ(run.state.table.count(), 0);
        EXPECT_EQ(run.state.gameFolder, "");
        EXPECT_EQ(run.ui.label(), "");
        EXPECT_EQ(run.ui.waitCount(), 0);
        EXPECT_FALSE(run.list.updating());

        for (const Command& command : kCommands) {
            run.list.SetSel(true, 0);
            command.run(run.state, run.platform);
        }
        EXPECT_EQ(run.files.FileBytes(kIndex), firstIndex);
        EXPECT_EQ(run.files.FileBytes("C:\\UT2004\\Cache\\A1.uxx"), "data of A1");
    }
}

TEST_F(IndexOnDiskTest, EntriesTheGameAddedAfterTheLoadSurvive) {
    for (const Command& command : kCommands) {
        SCOPED_TRACE(command.name);
        Fixture run;
        for (const char* guid : {"G1", "G2", "G3", "G4"})
            run.files.PutFile(std::string(kGame) + "Cache\\" + guid + ".uxx", guid);
        for (const char* folder : {"Maps", "System", "Textures"})
            run.files.MakeFolder(std::string(kGame) + folder);
        run.files.PutFile(kIndex,
                          IndexBytes({"[Cache]", "G1=One.ut2", "G2=Two.u", "G3=Three.utx"}));
        LoadCacheIndex(run.state, run.platform, kIndex);
        run.list.SetSel(true, 0);
        run.list.SetSel(true, 2);

        // The game finishes a download: it appends G4, and it has dropped G2 meanwhile.
        run.files.PutFile(kIndex,
                          IndexBytes({"[Cache]", "G1=One.ut2", "G3=Three.utx", "G4=New.ut2"}));
        command.run(run.state, run.platform);

        EXPECT_EQ(run.files.FileBytes(kIndex), IndexBytes({"[Cache]", "G4=New.ut2"}));
        EXPECT_EQ(EntryTexts(run.state.table), (std::vector<std::string>{"G4=New.ut2"}));
        EXPECT_EQ(run.list.texts(), (std::vector<std::string>{"New.ut2"}));
        EXPECT_TRUE(run.list.selectedRows().empty());
        EXPECT_FALSE(run.files.Exists(std::string(kGame) + "Cache\\G1.uxx"));
        EXPECT_TRUE(run.files.Exists(std::string(kGame) + "Cache\\G4.uxx"));
    }
}

// The host file system, but while a new index is being written (its temporary file made),
// another program writes the index: the last moment before the replace.
class WritesDuringTheRewrite : public FileSystem {
  public:
    WritesDuringTheRewrite(ModelFileSystem& files, int times, std::function<void(int)> write)
        : files_(files), times_(times), write_(std::move(write)) {}

    using FileSystem::OpenForReading;
    std::unique_ptr<ReadableFile> OpenForReading(const std::string& path,
                                                 FileFailure& why) override {
        return files_.OpenForReading(path, why);
    }
    bool FileExists(const std::string& path) override { return files_.FileExists(path); }
    bool ProbeExclusive(const std::string& path) override { return files_.ProbeExclusive(path); }
    std::unique_ptr<WritableFile> CreateNew(const std::string& path) override {
        std::unique_ptr<WritableFile> file = files_.CreateNew(path);
        // As the new index is begun beside the old one.
        const std::string part = kPartExtension;
        if (path.size() > part.size() &&
            path.compare(path.size() - part.size(), part.size(), part) == 0 && written_ < times_)
            write_(written_++);
        return file;
    }
    using FileSystem::MoveNoReplace;
    using FileSystem::RemoveFile;
    bool MoveNoReplace(const std::string& from, const std::string& to, FileFailure& why) override {
        return files_.MoveNoReplace(from, to, why);
    }
    bool ReplaceWith(const std::string& from, const std::string& to) override {
        return files_.ReplaceWith(from, to);
    }
    ReplaceObstacle ObstacleToReplacing(const std::string& path) override {
        return files_.ObstacleToReplacing(path);
    }
    bool RemoveFile(const std::string& path, FileFailure& why) override {
        return files_.RemoveFile(path, why);
    }
    bool CreateFolder(const std::string& path) override { return files_.CreateFolder(path); }

  private:
    ModelFileSystem& files_;
    int times_;
    int written_ = 0;
    std::function<void(int)> write_;
};

// An entry the game appends between the last read and the replace is not lost: the rewrite
// sees the change, reads the file again and merges anew; a file that keeps changing is left
// as the game wrote it, with a box.
TEST(IndexWrittenDuringTheRewrite, IsMergedOrLeftAsTheGameWroteIt) {
    struct Case {
        const char* name;
        int times;
        std::vector<std::string> index;  // afterwards
        std::vector<std::string> listed;
        bool box;
    };
    const Case cases[] = {
        {"once", 1, {"[Cache]", "G2=Two.u", "L0=Late0.ut2"}, {"Two.u", "Late0.ut2"}, false},
        {"twice",
         2,
         {"[Cache]", "G2=Two.u", "L0=Late0.ut2", "L1=Late1.ut2"},
         {"Two.u", "Late0.ut2", "Late1.ut2"},
         false},
        {"at every try",
         100,
         {"[Cache]", "G1=One.ut2", "G2=Two.u", "L0=Late0.ut2", "L1=Late1.ut2", "L2=Late2.ut2",
          "L3=Late3.ut2"},
         {"Two.u"},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.files.PutFile(std::string(kGame) + "Cache\\G1.uxx", "one");
        f.files.MakeFolder(std::string(kGame) + "Maps");
        std::vector<std::string> lines{"[Cache]", "G1=One.ut2", "G2=Two.u"};
        f.files.PutFile(kIndex, IndexBytes(lines));
        WritesDuringTheRewrite files(f.files, c.times, [&](int n) {
            lines.push_back("L" + std::to_string(n) + "=Late" + std::to_string(n) + ".ut2");
            f.files.PutFile(kIndex, IndexBytes(lines));
        });
        Platform platform{f.list, f.ui, files, f.codePage};
        LoadCacheIndex(f.state, platform, kIndex);
        f.list.SetSel(true, 0);
        MoveToFolders(f.state, platform);
        EXPECT_EQ(f.files.FileBytes(kIndex), IndexBytes(c.index));
        EXPECT_EQ(f.list.texts(), c.listed);
        EXPECT_EQ(f.files.FileBytes(std::string(kGame) + "Maps\\One.ut2"), "one");
        EXPECT_EQ(f.files.FilesUnder(std::string(kGame) + "Cache"),
                  (std::vector<std::string>{"cache.ini"}));
        ASSERT_EQ(f.ui.boxes().size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(f.ui.boxes()[0].text,
                      "The cache index changed while it was being rewritten:\n"
                      "C:\\UT2004\\Cache\\cache.ini\nAnother program, most likely the game, "
                      "kept writing it. The index on disk was left as that program wrote it.");
        }
    }
}

TEST_F(IndexOnDiskTest, AMergedListKeepsTheSelectionOfItsEntries) {
    Install(kGame, {"G1=One.ut2", "G2=Nowhere.upx", "G3=Three.u"});
    LoadCacheIndex(state, platform, kIndex);
    list.SetSel(true, 0);
    list.SetSel(true, 1);  // no Prefabs folder: its move fails and it stays selected
    OtherProgramWrites({"G0=Zero.u", "G1=One.ut2", "G2=Nowhere.upx", "G3=Three.u", "G4=Four.u"});
    MoveToFolders(state, platform);
    ExpectShows({"G0=Zero.u", "G2=Nowhere.upx", "G3=Three.u", "G4=Four.u"});
    EXPECT_EQ(list.selectedRows(), (std::vector<int>{1}));
    EXPECT_EQ(files.FileBytes(kIndex),
              IndexBytes({"[Cache]", "G0=Zero.u", "G2=Nowhere.upx", "G3=Three.u", "G4=Four.u"}));

    // The index is now what was written: the next command compares with that.
    list.SetSel(false, 1);
    list.SetSel(true, 3);
    MoveToFolders(state, platform);
    ExpectShows({"G0=Zero.u", "G2=Nowhere.upx", "G3=Three.u"});
    EXPECT_EQ(files.FileBytes(kIndex),
              IndexBytes({"[Cache]", "G0=Zero.u", "G2=Nowhere.upx", "G3=Three.u"}));
}

// An index loaded from elsewhere is rewritten into the game folder's Cache, and what stands
// there is the rewrite's base: the copy's entries never replace it.
TEST_F(IndexOnDiskTest, AnIndexLoadedFromElsewhereComparesWithTheGameFoldersIndex) {
    const std::string backup = "C:\\UT2004\\Backup\\cache.ini";
    Install(kGame, {"G1=One.ut2", "G2=Two.u"});
    files.PutFile(backup, IndexBytes({"[Cache]", "G1=One.ut2", "G2=Two.u", "G3=Three.u"}));
    LoadCacheIndex(state, platform, backup);
    list.SetSel(true, 0);
    MoveToFolders(state, platform);
    ExpectShows({"G2=Two.u"});
    EXPECT_EQ(files.FileBytes(kIndex), IndexBytes({"[Cache]", "G2=Two.u"}));

    // With no index in the game folder at the load, one that appears later is kept.
    files.RemoveFile(kIndex);
    LoadCacheIndex(state, platform, backup);
    OtherProgramWrites({"G5=Five.u"});
    list.SetSel(true, 0);
    MoveToFolders(state, platform);
    ExpectShows({"G5=Five.u"});
    EXPECT_EQ(files.FileBytes(kIndex), IndexBytes({"[Cache]", "G5=Five.u"}));
}

TEST_F(IndexOnDiskTest, AnIndexThatCannotBeReadAgainIsLeftAlone) {
    Install(kGame, {"G1=One.ut2", "G2=Two.u", "G3=Three.u"});
    LoadCacheIndex(state, platform, kIndex);
    const std::string loaded = *files.FileBytes(kIndex);

    struct Case {
        const char* name;
        void (*arrange)(ModelFileSystem&);
    };
    const Case cases[] = {
        // The move opens the cached package's header first, then the index.
        {"cannot be opened", [](ModelFileSystem& f) { f.FailCall(Op::OpenForReading, 2); }},
        // Its header takes two reads (the short file's bytes, then its end).
        {"a read error", [](ModelFileSystem& f) { f.FailCall(Op::Read, 3); }},
        {"removed", [](ModelFileSystem& f) { f.RemoveFile(kIndex); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        files.PutFile(kIndex, loaded);
        ui.ClearBoxes();
        list.SetSel(true, 0);
        c.arrange(files);
        MoveToFolders(state, platform);
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_EQ(ui.boxes()[0].style, BoxStyle::Error);
        EXPECT_NE(ui.boxes()[0].text.find(kIndex), std::string::npos);
        if (files.Exists(kIndex)) {
            EXPECT_EQ(files.FileBytes(kIndex), loaded);
        }
        EXPECT_EQ(files.Calls(Op::Replace), 0);  // nothing was put in the index's place
        EXPECT_EQ(list.texts().size(), static_cast<size_t>(state.table.count()));
    }

    // Readable again and changed meanwhile: the entries moved while it could not be written
    // stay out, and the other program's stay in.
    files.PutFile(kIndex,
                  IndexBytes({"[Cache]", "G1=One.ut2", "G2=Two.u", "G3=Three.u", "G4=Four.u"}));
    MoveToFolders(state, platform);
    EXPECT_EQ(files.FileBytes(kIndex), IndexBytes({"[Cache]", "G4=Four.u"}));
    ExpectShows({"G4=Four.u"});
}

}  // namespace

namespace {

TEST(IndexFingerprint, DependsOnTheBytesNotOnHowTheyArrive) {
    std::string bytes = IndexBytes({"[Cache]", "0123456789ABCDEF=DM-Tarnside.ut2", "G2=x.u"});
    const IndexFingerprint whole = FingerprintOf(bytes);
    for (size_t piece : {1u, 3u, 7u, 8u, 9u, 64u}) {
        FingerprintBuilder builder;
        for (size_t at = 0; at < bytes.size(); at += piece)
            builder.Add(bytes.data() + at, std::min(piece, bytes.size() - at));
        EXPECT_EQ(builder.Finish(), whole) << piece;
    }
    for (size_t at : {size_t{0}, bytes.size() / 2, bytes.size() - 1}) {
        std::string changed = bytes;
        changed[at] ^= 1;
        EXPECT_NE(FingerprintOf(changed), whole) << at;
    }
    EXPECT_NE(FingerprintOf(bytes + '\0'), whole);
    EXPECT_NE(FingerprintOf(""), IndexFingerprint{});  // an empty file is not a missing one
}

}  // namespace
