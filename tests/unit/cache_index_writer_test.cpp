/*
 * Writes tables with WriteCacheIndex into a ModelFileSystem and compares the resulting bytes and
 * the files left in the folder. The successful cases fix the exact format, in ANSI and in UTF-16,
 * and check that the output reads back as the same entries. The others make one step fail, through
 * the table's contents, an injected failure or a missing folder, and check the kind of error.
 * Where an index already existed, they also expect it unchanged and alone in its folder.
 */
#include "cache/cache_index_writer.h"

#include <gtest/gtest.h>

#include "cache/cache_index_reader.h"
#include "platform/file_error.h"
#include "test_support.h"
#include "tests/model/model_ansi_code_page.h"

namespace {

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

using Op = ModelFileSystem::Op;

// The Cache folder has to exist before a write, since a missing one is an IndexPlacementError.
// Tests may add to the two entries or pass a table of their own.
class WriteCacheIndexTest : public ::testing::Test {
  protected:
    void SetUp() override {
        files.MakeFolder("C:\\UT2004\\Cache");
        table.AddEntry("A", "B");
        table.AddEntry("G2", "Map.ut2");
    }
    ModelFileSystem files;
    ModelAnsiCodePage codePage;
    CacheTable table;
};

TEST_F(WriteCacheIndexTest, WritesTheExactBytes) {
    WriteCacheIndex(files, codePage, kGame, GameLayout(), table, {});
    EXPECT_EQ(files.FileBytes(kIndex), "[Cache]\r\nA=B\r\nG2=Map.ut2\r\n");
    EXPECT_EQ(files.FilesUnder("C:\\UT2004"), (std::vector<std::string>{"Cache\\cache.ini"}));

    // An empty table still gives a file with the header, and it replaces the longer index written
    // above with nothing of that left over.
    WriteCacheIndex(files, codePage, kGame, GameLayout(), CacheTable(), {});
    EXPECT_EQ(files.FileBytes(kIndex), "[Cache]\r\n");
}

TEST_F(WriteCacheIndexTest, RewriteKeepsOnlyTheEntries) {
    // Has blanks around the fields, a line without =, LF line ends and a foreign section. The
    // section is lost on writing because the kept lines passed below are empty.
    files.PutFile("C:\\Else\\Cache\\cache.ini", "[Cache]\n  A = B  \nX\n[Other]\nY=Z\n");
    auto in = files.OpenForReading("C:\\Else\\Cache\\cache.ini");
    LineReader reader(*in);
    CacheTable read;
    // Both callbacks may be null, in which case the line Y=Z is dropped without a report.
    ReadCacheIndex(reader, read, nullptr, nullptr);
    WriteCacheIndex(files, codePage, kGame, GameLayout(), read, {});
    EXPECT_EQ(files.FileBytes(kIndex), "[Cache]\r\nA=B\r\nX=\r\n");

    // Reading what was written gives the same entries again.
    auto again = files.OpenForReading(kIndex);
    LineReader reader2(*again);
    CacheTable reread;
    ReadCacheIndex(reader2, reread, nullptr, nullptr);
    EXPECT_EQ(EntryTexts(reread), EntryTexts(read));
}

// A name with no form in the ANSI code page cannot go into an ANSI index: nothing is written,
// and the old index stays; the same name goes into a UTF-16 index.
TEST_F(WriteCacheIndexTest, ANameOutsideTheCodePageIsRefusedBeforeAnythingIsWritten) {
    const std::string old = "[Cache]\r\nOLD=old.u\r\n";
    files.PutFile(kIndex, old);
    // These two UTF-8 bytes are U+041A, which appears in the UTF-16 index below as the bytes 1A
    // 04, low byte first.
    table.AddEntry("G3", "\xD0\x9A.ut2");  // "К.ut2"
    EXPECT_THROW(WriteCacheIndex(files, codePage, kGame, GameLayout(), table, {}), IndexTextError);
    EXPECT_EQ(files.FileBytes(kIndex), old);
    EXPECT_EQ(files.FilesUnder("C:\\UT2004"), (std::vector<std::string>{"Cache\\cache.ini"}));

    IndexKeptLines utf16;
    utf16.encoding = IndexEncoding::Utf16Le;
    WriteCacheIndex(files, codePage, kGame, GameLayout(), table, utf16);
    // The length is given because the text is full of zero bytes, at the first of which a plain
    // literal would end. It is 2 bytes of byte order mark plus 36 units of 2 bytes, 74 in all. The
    // literal is split before digits, since \0 followed by 2 would be read as the single octal
    // escape \02.
    EXPECT_EQ(files.FileBytes(kIndex),
              std::string("\xFF\xFE[\0C\0a\0c\0h\0e\0]\0\r\0\n\0A\0=\0B\0\r\0\n\0"
                          "G\0"
                          "2\0=\0M\0a\0p\0.\0u\0t\0"
                          "2\0\r\0\n\0"
                          "G\0"
                          "3\0=\0\x1A\x04.\0u\0t\0"
                          "2\0\r\0\n\0",
                          2 + 2 * (7 + 2 + 3 + 2 + 10 + 2 + 8 + 2)));
}

// Whatever fails, the old index stays byte for byte and no temporary file is left.
TEST_F(WriteCacheIndexTest, FailuresLeaveTheOldIndexWhole) {
    // The [Keep] section is there so that even a partial rewrite from the table would show up as a
    // difference.
    const std::string old = "[Cache]\r\nOLD=old.u\r\n[Keep]\r\nx\r\n";
    struct Case {
        const char* name;
        Op op;
        bool diskFull;  // reported as a write failure, else as a placement failure
    };
    const std::vector<Case> cases{{"cannot create", Op::CreateNew, false},
                                  {"fails mid-write", Op::Write, true},
                                  {"close fails", Op::Finish, true},
                                  {"replace fails", Op::Replace, false}};
    for (const Case& c : cases) {
        // These hide the fixture's members of the same names, so that a failure set up for one
        // case cannot reach the next. The table is still the fixture's.
        ModelFileSystem files;
        ModelAnsiCodePage codePage;
        files.PutFile(kIndex, old);
        // Creation is tried under several names; fail them all.
        for (int nth = 1; nth <= (c.op == Op::CreateNew ? 1000 : 1); ++nth)
            files.FailCall(c.op, nth);
        if (c.diskFull) {
            // Caught by hand because the cause and the message are checked too, not just the type.
            // ADD_FAILURE lets the remaining cases run, where FAIL would leave the test.
            try {
                WriteCacheIndex(files, codePage, kGame, GameLayout(), table, {});
                ADD_FAILURE() << c.name << ": no error";
            } catch (const FileError& e) {
                EXPECT_EQ(e.cause(), FileError::Cause::DiskFull) << c.name;
                EXPECT_STREQ(e.what(), "Disk full while accessing an unnamed file.");
            }
        } else {
            EXPECT_THROW(WriteCacheIndex(files, codePage, kGame, GameLayout(), table, {}),
                         IndexPlacementError)
                << c.name;
        }
        EXPECT_EQ(files.FileBytes(kIndex), old) << c.name;
        EXPECT_EQ(files.FilesUnder("C:\\UT2004"), (std::vector<std::string>{"Cache\\cache.ini"}))
            << c.name;
    }
}

TEST_F(WriteCacheIndexTest, ALargeWriteThatFailsLeavesTheOldIndex) {
    const std::string old = "[Cache]\r\nOLD=old.u\r\n";
    files.PutFile(kIndex, old);
    CacheTable big;
    // Makes an index of about 349,000 bytes, so the failing write belongs to a far larger text
    // than in the cases above.
    for (int i = 0; i < 20000; ++i) big.AddEntry("GUID" + std::to_string(i), "Name.u");
    files.FailCall(Op::Write, 1);
    EXPECT_THROW(WriteCacheIndex(files, codePage, kGame, GameLayout(), big, {}), FileError);
    EXPECT_EQ(files.FileBytes(kIndex), old);
    EXPECT_EQ(files.FilesUnder("C:\\UT2004\\Cache").size(), 1u);
}

// With the name cache.ini.tmp already in use, the write must still succeed and leave that file
// alone.
TEST_F(WriteCacheIndexTest, ALeftoverTemporaryFileIsNotOverwritten) {
    files.PutFile("C:\\UT2004\\Cache\\cache.ini.tmp", "someone's");
    WriteCacheIndex(files, codePage, kGame, GameLayout(), table, {});
    EXPECT_EQ(files.FileBytes("C:\\UT2004\\Cache\\cache.ini.tmp"), "someone's");
    EXPECT_EQ(files.FileBytes(kIndex), "[Cache]\r\nA=B\r\nG2=Map.ut2\r\n");
}

TEST_F(WriteCacheIndexTest, AMissingFolderIsAPlacementError) {
    try {
        WriteCacheIndex(files, codePage, "D:\\Nowhere\\", GameLayout(), table, {});
        FAIL() << "no error";
    } catch (const IndexPlacementError& e) {
        // The message has to hold the full path of the index, built from the game folder passed
        // in, so that the user can tell which file could not be placed.
        EXPECT_NE(std::string(e.what()).find("D:\\Nowhere\\Cache\\cache.ini"), std::string::npos);
    }
}

}  // namespace
