#include <gtest/gtest.h>

#include "cache/cache_index_reader.h"
#include "cache/cache_index_writer.h"
#include "cache/cache_paths.h"
#include "memory_file.h"
#include "test_support.h"

namespace {

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

CacheTable ReadBytes(const std::string& bytes, std::vector<std::string>* reports = nullptr) {
    MemoryFile file(bytes);
    LineReader reader(file);
    CacheTable table;
    ReadCacheIndex(reader, table, nullptr, [&](const std::string& line) {
        if (reports) reports->push_back(line);
    });
    return table;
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
        {"..", true},  // no separator: an odd but plain name inside the folder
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
        {"lpt\xB9.u", false},  // superscript one
        {"NUL .u", false},     // blanks before the dot are ignored
        {"NUL..u", false},
        {"CONIN$", false},
        {"conout$.u", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUsableInPath(c.name), c.usable) << c.name;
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

        HostFileSystem files;
        files.MakeFolder("C:\\UT2004\\Cache");
        WriteCacheIndex(files, kGame, read);
        const std::string written = *files.FileBytes(kIndex);
        EXPECT_EQ(written, IndexBytes({"[Cache]", c.written, "NEXT=after.u"})) << c.line;
        std::vector<std::string> reports;
        EXPECT_EQ(ReadBytes(written, &reports).entries(), read.entries()) << c.line;
        EXPECT_TRUE(reports.empty()) << c.line;
    }
}

}  // namespace
