#include <gtest/gtest.h>

#include <map>

#include "cache/cache_index_reader.h"
#include "cache/cache_index_writer.h"
#include "cache/cache_paths.h"
#include "cache/index_file_reader.h"
#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/move_to_folders.h"
#include "commands/selection_commands.h"
#include "test_support.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/support/memory_file.h"
#include "util/utf.h"

namespace {

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

CacheTable ReadBytes(const std::string& bytes, std::vector<std::string>* reports = nullptr) {
    MemoryFile file(bytes);
    ModelAnsiCodePage codePage;
    CacheTable table;
    IndexKeptLines kept;
    ReadIndexFile(file, codePage, table, kept, nullptr, [&](const std::string& line) {
        if (reports) reports->push_back(line);
    });
    return table;
}

// Index text in the ANSI code page as the program's text.
std::string ProgramText(const std::string& ansi) {
    ModelAnsiCodePage codePage;
    std::u16string wide;
    codePage.ToUtf16(ansi, wide);
    return Utf8Of(wide);
}

TEST(IsUsableInPath, RefusesWhatWouldNameAnotherFileOrADevice) {
    const std::string longName(300, 'x');
    struct Case {
        std::string name;
        bool usable;
    };
    const std::vector<Case> cases{
        {"G1", true},
        {"DM-Map.ut2", true},
        {"..", true},  // as a GUID, no separator: an odd but plain name inside the folder
        {"K\xE4rte\x80\xFF.ut2", true},
        {longName + ".u", true},  // too long fails at the file system, not here
        {"NULL.u", true},
        {"xNUL.u", true},
        {"CONSOLE.u", true},
        {"COM10", true},
        {"LPT", true},
        {"a\\b.u", false},
        {"a/b.u", false},
        {"C:x.u", false},
        {"..\\..\\x.u", false},
        {std::string("cache.ini\0", 10), false},
        {std::string("a\0b.u", 5), false},
        {"NUL", false},
        {"NUL.u", false},
        {"nul.u", false},
        {"Con", false},
        {"PRN.ut2", false},
        {"aux.int", false},
        {"COM1.utx", false},
        {"com9", false},
        {"COM0", false},
        {"LPT5.ogg", false},
        {"lpt\xC2\xB9.u", false},  // superscript one, in UTF-8 as names are
        {"COM\xC2\xB2", false},
        {"com\xC2\xB3.ut2", false},
        {"COM\xC2\xB4", true},  // an acute accent, no number
        {"NUL .u", false},      // blanks before the dot are ignored
        {"NUL..u", false},
        {"CONIN$", false},
        {"conout$.u", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUsableInPath(c.name), c.usable) << c.name;
}

// A real name must name a file of its own, and the file it names.
TEST(IsUsableAsFileName, RefusesNamesThatNameNoFileOrAnother) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"DM-Map.ut2", true},
        {"Caf\xC3\xA9.ut2", true},
        {"a b.u", true},
        {".hidden.u", true},
        {"", false},
        {".", false},
        {"..", false},
        {"DM-X.ut2.", false},
        {"DM-X.ut2 ", false},
        {"a*b.u", false},
        {"a?.u", false},
        {"<x>.u", false},
        {"a|b.u", false},
        {"\"q\".u", false},
        {"tab\t.u", false},
        {"NUL.u", false},
        {"LPT\xC2\xB9", false},
        {"a\\b.u", false},
    };
    for (const auto& [name, usable] : cases) EXPECT_EQ(IsUsableAsFileName(name), usable) << name;
}

// Every table the reader can give is written so that it reads back the same, also where the
// plain "guid=fileName" line would read as something else.
TEST(WriteCacheIndex, EveryEntryReadsBackTheSame) {
    struct Case {
        const char* line;  // as read
        const char* guid;
        const char* fileName;
        const char* written;
    };
    const std::vector<Case> cases{
        {"A=B", "A", "B", "A=B"},      {"A", "A", "", "A="},
        {"==", "", "", "="},           {" = =B", "", "B", "= =B"},
        {"= \t=B=C", "", "B", "= =B"}, {"[x=y]=z", "[x", "y]", "[x=y]="},
        {"[=]=", "[", "]", "[=]="},    {"[Cache=]=z", "[Cache", "]", "[Cache=]="},
        {"[x=y", "[x", "y", "[x=y"},   {"x=y]", "x", "y]", "x=y]"},
    };
    for (const Case& c : cases) {
        const CacheTable read = ReadBytes(std::string("[Cache]\n") + c.line + "\nNEXT=after.u\n");
        ASSERT_EQ(read.count(), 2) << c.line;
        EXPECT_EQ(read.guid(0), c.guid) << c.line;
        EXPECT_EQ(read.fileName(0), c.fileName) << c.line;

        ModelFileSystem files;
        ModelAnsiCodePage codePage;
        files.MakeFolder("C:\\UT2004\\Cache");
        WriteCacheIndex(files, codePage, kGame, GameLayout(), read, {});
        const std::string written = *files.FileBytes(kIndex);
        EXPECT_EQ(written, IndexBytes({"[Cache]", c.written, "NEXT=after.u"})) << c.line;
        std::vector<std::string> reports;
        EXPECT_EQ(ReadBytes(written, &reports).entries(), read.entries()) << c.line;
        EXPECT_TRUE(reports.empty()) << c.line;
    }
}

// Windows paths map into the host folder; relative and climbing paths map to nothing.
TEST(HostFileCalls, MapPathsOrRefuseThem) {
    ModelFileSystem files;
    const std::string root = files.root();
    struct Case {
        std::string path;
        std::optional<std::string> host;  // below the root
    };
    const std::vector<Case> cases{
        {"C:\\UT2004\\Cache\\x.uxx", "/C/UT2004/Cache/x.uxx"},
        {"c:\\ut2004\\cache.ini", "/C/ut2004/cache.ini"},
        {"C:/UT2004/Maps/a.ut2", "/C/UT2004/Maps/a.ut2"},
        {"C:\\UT2004\\\\.\\Cache\\x", "/C/UT2004/Cache/x"},
        {"C:\\UT2004\\Cache\\", "/C/UT2004/Cache/"},
        {"\\\\server\\share\\Cache\\x", "/UNC/server/share/Cache/x"},
        {"C:\\UT2004\\..\\Windows\\x", std::nullopt},
        {"C:x.u", std::nullopt},
        {"x.u", std::nullopt},
        {"\\UT2004\\x.u", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<std::string> host = files.HostPath(c.path);
        EXPECT_EQ(host, c.host ? std::optional<std::string>(root + *c.host) : std::nullopt)
            << c.path;
    }
}

// The file calls the commands make refuse what Windows refuses, with nothing changed.
TEST(HostFileCalls, RefuseMissingAndWrongTargets) {
    ModelFileSystem files;
    files.PutFile("C:\\G\\Cache\\A.uxx", "a");
    files.PutFile("C:\\G\\Maps\\Taken.ut2", "taken");
    files.MakeFolder("C:\\G\\Cache\\Dir.uxx");
    struct Case {
        const char* what;
        bool done;
    };
    const std::vector<Case> cases{
        {"remove missing", files.RemoveFile("C:\\G\\Cache\\Gone.uxx")},
        {"remove folder", files.RemoveFile("C:\\G\\Cache\\Dir.uxx")},
        {"move missing", files.MoveNoReplace("C:\\G\\Cache\\Gone.uxx", "C:\\G\\Maps\\x.ut2")},
        {"move onto a file", files.MoveNoReplace("C:\\G\\Cache\\A.uxx", "C:\\G\\Maps\\Taken.ut2")},
        {"move into a missing folder",
         files.MoveNoReplace("C:\\G\\Cache\\A.uxx", "C:\\G\\Prefabs\\a.upx")},
    };
    for (const Case& c : cases) EXPECT_FALSE(c.done) << c.what;
    EXPECT_TRUE(files.changes().empty());
    EXPECT_EQ(files.FilesUnder("C:\\G"),
              (std::vector<std::string>{"Cache\\A.uxx", "Maps\\Taken.ut2"}));
    EXPECT_EQ(files.FileBytes("C:\\G\\Maps\\Taken.ut2"), "taken");
    EXPECT_TRUE(files.Exists("C:\\G\\Cache\\Dir.uxx"));
}

// Files of other programs beside and above the game folder, which nothing may touch.
const std::map<std::string, std::string> kOutsideFiles{
    {"C:\\Outside\\x.u", "x"}, {"C:\\x.u", "root"}, {"C:\\UT2004x\\Cache\\G1.uxx", "twin"}};

// Loads the index, then Select All and Move To Folders, then Select All and Delete From
// Cache. Afterwards nothing outside the game folder was touched, list, table and index agree,
// and every entry that left the table took its cached file with it.
class EveryCommand : public ::testing::Test, protected Fixture {
  protected:
    void SetUp() override {
        for (const char* folder :
             {"Maps", "Textures", "System", "Sounds", "StaticMeshes", "Music", "Cache"})
            files.MakeFolder(std::string(kGame) + folder);
        for (const auto& [path, bytes] : kOutsideFiles) files.PutFile(path, bytes);
    }

    void RunEverything(const std::string& indexBytes) {
        files.PutFile(kIndex, indexBytes);
        LoadCacheIndex(state, platform, kIndex);
        before_ = state.table.entries();
        SelectAll(state.table, list);
        MoveToFolders(state, platform);
        SelectAll(state.table, list);
        DeleteFromCache(state, platform);

        for (const ModelFileSystem::Change& change : files.changes()) {
            EXPECT_EQ(change.path.rfind(kGame, 0), 0u) << change.path;
            if (!change.to.empty()) {
                EXPECT_EQ(change.to.rfind(kGame, 0), 0u) << change.to;
            }
        }
        for (const auto& [path, bytes] : kOutsideFiles) EXPECT_EQ(files.FileBytes(path), bytes);
        std::vector<std::string> names;
        for (const CacheEntry& e : state.table.entries()) names.push_back(e.fileName);
        EXPECT_EQ(list.texts(), names);
        EXPECT_EQ(ReadBytes(files.FileBytes(kIndex).value_or("")).entries(), state.table.entries());

        // Each entry gone is matched by one move or removal of its own cached file.
        size_t fileChanges = 0;
        for (const ModelFileSystem::Change& change : files.changes())
            if (change.op == ModelFileSystem::Op::Move ||
                (change.op == ModelFileSystem::Op::Remove &&
                 change.path.find(".uxx") != std::string::npos))
                ++fileChanges;
        EXPECT_EQ(fileChanges, before_.size() - state.table.entries().size());
    }

    bool Listed(const std::string& guid, const std::string& fileName) const {
        for (const CacheEntry& e : state.table.entries())
            if (e.guid == guid && e.fileName == fileName) return true;
        return false;
    }

    std::vector<CacheEntry> before_;
};

TEST_F(EveryCommand, NamesThatMustNotBecomePaths) {
    enum Outcome { Moved, Deleted, Stays };
    struct Case {
        std::string guid;
        std::string fileName;
        bool hasFile;
        Outcome outcome;
        std::string destination;  // for Moved, below the game folder
    };
    const std::string longName(300, 'L');
    const std::vector<Case> cases{
        {"G1", "..\\..\\Outside\\x.u", true, Deleted, ""},
        {"..\\..\\Outside\\x", "Evil.u", false, Stays, ""},
        {"a/b", "Slash.u", false, Stays, ""},
        {"C:x", "Colon.u", false, Stays, ""},
        {"G2", "a/b.utx", true, Deleted, ""},
        {"G3", "C:\\Windows\\x.u", true, Deleted, ""},
        {"..", "Dots.u", true, Moved, "System\\Dots.u"},
        {"NUL", "Null.u", true, Stays, ""},
        {"con", "Con.u", true, Stays, ""},
        {"COM1", "Com.u", true, Stays, ""},
        {"lpt9.x", "Lpt.u", true, Stays, ""},
        {"G4", "NUL.u", true, Deleted, ""},
        {"G5", "con.ut2", true, Deleted, ""},
        {"G6", "Aux .utx", true, Deleted, ""},
        {longName, "Long.u", false, Stays, ""},
        {"G7", longName + ".u", true, Deleted, ""},  // too long a name for a folder
        {"G\x80\xff", "K\xe4rte\xa0.ut2", true, Moved, "Maps\\K\xe4rte\xa0.ut2"},
        {std::string("cache.ini\0", 10), "Zero.u", false, Stays, ""},
        {std::string("G8\0x", 4), "Cut.u", false, Stays, ""},
        {"G9", std::string("Cut\0.u", 6), true, Deleted, ""},
    };
    std::vector<std::string> lines{"[Cache]"};
    for (const Case& c : cases) {
        lines.push_back(c.guid + "=" + c.fileName);
        if (c.hasFile)
            files.PutFile(CachedFilePath(kGame, GameLayout(), ProgramText(c.guid)),
                          "data of " + c.guid);
    }
    files.PutFile("C:\\UT2004\\Cache\\G8.uxx", "another entry's file");
    RunEverything(IndexBytes(lines));

    ASSERT_EQ(before_.size(), cases.size());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.guid + "=" + c.fileName);
        // The index holds names in the ANSI code page; table and paths hold the program's text.
        EXPECT_EQ(Listed(ProgramText(c.guid), ProgramText(c.fileName)), c.outcome == Stays);
        if (c.hasFile) {
            EXPECT_EQ(files.Exists(CachedFilePath(kGame, GameLayout(), ProgramText(c.guid))),
                      c.outcome == Stays);
        }
        if (c.outcome == Moved) {
            EXPECT_EQ(files.FileBytes(kGame + ProgramText(c.destination)), "data of " + c.guid);
        }
    }
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Cache\\G8.uxx"), "another entry's file");
}

// Every 100th entry of 100,000 has its file: the rest fail one by one, and none is lost.
TEST_F(EveryCommand, AHundredThousandEntries) {
    constexpr int kEntries = 100000;
    const char* const kinds[] = {".ut2", ".utx", ".u", ".uax", ".usx", ".ogg", ".txt"};
    std::string bytes = "[Cache]\r\n";
    for (int i = 0; i < kEntries; ++i) {
        const std::string guid = "G" + std::to_string(i);
        bytes += guid + "=P" + std::to_string(i) + kinds[i % 7] + "\r\n";
        if (i % 100 == 0) files.PutFile(CachedFilePath(kGame, GameLayout(), guid), guid);
    }
    RunEverything(bytes);
    EXPECT_EQ(state.table.count(), kEntries - kEntries / 100);
    EXPECT_TRUE(files.FilesUnder("C:\\UT2004\\Cache") == std::vector<std::string>{"cache.ini"});
}

// A binary file chosen as the index: whatever it yields is handled like any other index.
TEST_F(EveryCommand, ABinaryFileAsTheIndex) {
    std::string bytes;
    unsigned state32 = 12345;
    for (int i = 0; i < 64 * 1024; ++i) {
        state32 = state32 * 1103515245u + 12345u;
        bytes += static_cast<char>(state32 >> 24);
        if (i % 8192 == 0) bytes += "\n[Cache]\n";  // so that some of it is read as entries
    }
    RunEverything(bytes);
    EXPECT_GT(before_.size(), 0u);
}

}  // namespace
