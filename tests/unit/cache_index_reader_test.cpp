/*
 * Feeds index bytes held in memory through LineReader into ReadCacheIndex, and tests
 * SplitEntryLine by itself on single lines. Read gathers the entries, reports and notifications of
 * one run, so a case is just input bytes and the lists expected from them. Those lists fix the
 * main rule: lines under an exactly spelled [Cache] header become entries, while non-blank lines
 * elsewhere that are not headers go to the report callback.
 */
#include "cache/cache_index_reader.h"

#include <gtest/gtest.h>

#include "test_support.h"
#include "tests/support/memory_file.h"

namespace {

struct ReadResult {
    std::vector<std::string> entries;  // guid=fileName
    std::vector<std::string> reports;
    std::vector<std::string> notified;  // "index:fileName"
};

// Entries are taken from the table after the run, while reports and notifications are recorded as
// the callbacks fire. They land in separate lists, so their order relative to each other is lost
// here.
ReadResult Read(const std::string& bytes) {
    MemoryFile file(bytes);
    LineReader reader(file);
    CacheTable table;
    table.AddEntry("stale", "stale");  // the reader empties the table first
    ReadResult result;
    ReadCacheIndex(
        reader, table,
        [&](int index, const std::string& name) {
            result.notified.push_back(std::to_string(index) + ":" + name);
        },
        [&](const std::string& line) { result.reports.push_back(line); });
    result.entries = EntryTexts(table);
    return result;
}

struct IndexCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> entries;
    std::vector<std::string> reports;
};

TEST(ReadCacheIndex, SectionsAndLines) {
    // Kept as its own string because a hex escape takes in every hex digit after it: "\xA0B" would
    // be one escape, not a blank and a B. The literal after \x1A below is split for the same
    // reason.
    const std::string nbsp = "\xA0";
    const std::vector<IndexCase> cases{
        {"two entries",
         "[Cache]\r\nABC=Map.ut2\r\nDEF=Tex.utx\r\n",
         {"ABC=Map.ut2", "DEF=Tex.utx"},
         {}},
        {"empty file", "", {}, {}},
        {"no header", "ABC=Map.ut2\r\n", {}, {"ABC=Map.ut2"}},
        {"blanks inside brackets", "[ Cache ]\r\nA=B\r\n", {}, {"A=B"}},
        {"other letter case", "[cache]\r\nA=B\r\n", {}, {"A=B"}},
        {"blank lines only", "[Cache]\r\n\r\n \t \r\n", {}, {}},
        {"section reopened", "[Cache]\nA=B\n[Other]\nX=Y\n[Cache]\nC=D\n", {"A=B", "C=D"}, {"X=Y"}},
        {"empty section", "[]\r\nX=Y\r\n", {}, {"X=Y"}},
        {"lone bracket", "[Cache]\r\n[\r\n", {"[="}, {}},
        {"trimmed header and fields", " \t[Cache] \r\n\tA\t=\tB\t\r\n", {"A=B"}, {}},
        {"byte order mark", "\xEF\xBB\xBF[Cache]\r\nA=B\r\n", {}, {"\xEF\xBB\xBF[Cache]", "A=B"}},
        {"no-break space stays",
         "[Cache]\r\nA=" + nbsp + "B" + nbsp + "\r\n",
         {"A=" + nbsp + "B" + nbsp},
         {}},
        {"0x1A after first entry",
         "[Cache]\r\nA=B\r\n\x1A"
         "C=D\r\n",
         {"A=B"},
         {}},
        {"last line without end", "[Cache]\r\nA=B", {"A=B"}, {}},
        {"LF only", "[Cache]\nA=B\nC=D\n", {"A=B", "C=D"}, {}},
        {"CR inside a field", "[Cache]\r\nA=B\rC\r\n", {"A=B\rC"}, {}},
        {"other header ends entries", "[Cache]\nA=B\n[X]\n\nY\n", {"A=B"}, {"Y"}},
        {"report is trimmed", "  stray line \t\r\n", {}, {"stray line"}},
    };
    for (const IndexCase& c : cases) {
        const ReadResult result = Read(c.bytes);
        EXPECT_EQ(result.entries, c.entries) << c.name;
        EXPECT_EQ(result.reports, c.reports) << c.name;
    }
}

// Numbering runs through the whole file: B stands in a second [Cache] section and still gets 1,
// and the stray line uses up no index.
TEST(ReadCacheIndex, NotifiesEachEntryWithItsIndex) {
    const ReadResult result = Read("[Cache]\nA=One.u\n[Other]\nstray\n[Cache]\nB=Two.u\n");
    EXPECT_EQ(result.notified, (std::vector<std::string>{"0:One.u", "1:Two.u"}));
}

TEST(ReadCacheIndex, ReportsComeBetweenTheEntriesAroundThem) {
    MemoryFile file("[Cache]\nA=One.u\n[Other]\nX\n[Cache]\nB=Two.u\n");
    LineReader reader(file);
    CacheTable table;
    std::vector<std::string> events;
    ReadCacheIndex(
        reader, table, [&](int, const std::string& name) { events.push_back("entry " + name); },
        [&](const std::string& line) {
            // The count of 1 shows that X is reported while reading is under way, after A is in
            // the table and before B is.
            events.push_back("report " + line + " at count " + std::to_string(table.count()));
        });
    EXPECT_EQ(events,
              (std::vector<std::string>{"entry One.u", "report X at count 1", "entry Two.u"}));
}

// Runs of = separate the fields, and a third field is dropped. Blanks are trimmed only after
// splitting, so in "A = = B" the second field is the lone blank, which leaves an empty file name.
TEST(SplitEntryLine, FieldRule) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"ABC=Map.ut2", "ABC=Map.ut2"},
        {"A = B", "A=B"},
        {"A=B C", "A=B C"},
        {"A", "A="},
        {"A=", "A="},
        {"=B", "B="},
        {"= B", "B="},
        {"==", "="},
        {"A==B", "A=B"},
        {"==A=B", "A=B"},
        {"A=B=C", "A=B"},
        {"A = = B", "A="},
        {"; note", "; note="},
        {"[Cache", "[Cache="},
    };
    for (const auto& [line, expected] : cases) {
        const CacheEntry entry = SplitEntryLine(line);
        EXPECT_EQ(entry.guid + "=" + entry.fileName, expected) << line;
    }
}

// The short entry after the long one shows that reading goes on at the right place.
TEST(ReadCacheIndex, AMegabyteLineIsOneEntry) {
    const std::string name(1 << 20, 'n');
    const ReadResult result = Read("[Cache]\r\nG=" + name + ".u\r\nH=x.u\r\n");
    ASSERT_EQ(result.entries.size(), 2u);
    EXPECT_EQ(result.entries[0], "G=" + name + ".u");
}

}  // namespace
