// Nothing of a player's index is lost by a rewrite: the base is the game folder's index as it
// stands, the file's encoding comes back, and lines that are no entries stay where they mean
// what they meant.
#include <gtest/gtest.h>

#include "cache/cache_paths.h"
#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/move_to_folders.h"
#include "test_support.h"
#include "util/utf.h"

namespace {

// Ends in a backslash, so folder names are appended as they are. kIndex has to stay
// Cache\cache.ini below this folder, since that is the index a rewrite goes to.
constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

// UTF-16LE bytes of ASCII or UTF-8 text, no mark.
std::string Utf16Le(const std::string& utf8) {
    // The bytes are taken from each code unit by value, low byte first, so the result does not
    // depend on the byte order of the machine. A lone surrogate has no UTF-8 form, so the case
    // that needs one adds its two bytes by hand.
    std::u16string wide;
    Utf8ToUtf16(utf8, wide);
    std::string bytes;
    for (char16_t unit : wide) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

std::string Utf16LeLines(const std::vector<std::string>& lines) {
    // The mark is written once, ahead of the lines. Cases that want none take it off again with
    // substr(2).
    std::string bytes = "\xFF\xFE";
    for (const std::string& line : lines) bytes += Utf16Le(line + "\r\n");
    return bytes;
}

// UTF-16BE lines, with or without the mark.
std::string Utf16BeLines(const std::vector<std::string>& lines, bool marked) {
    std::string bytes = marked ? "\xFE\xFF" : "";
    for (const std::string& line : lines) {
        const std::string le = Utf16Le(line + "\r\n");
        // Utf16Le gives two bytes for each unit, so the length is even and i + 1 stays inside.
        // Swapping each pair turns the letter A from 41 00 into 00 41.
        for (size_t i = 0; i < le.size(); i += 2) {
            bytes += le[i + 1];
            bytes += le[i];
        }
    }
    return bytes;
}

class KeptLinesTest : public ::testing::Test, protected Fixture {
  protected:
    // These folders are where Move To Folders puts the files. Tests that build a separate Fixture
    // in a loop do not get them from here and make what they need themselves.
    void SetUp() override {
        for (const char* folder : {"Maps", "Textures", "System"})
            files.MakeFolder(std::string(kGame) + folder);
    }

    std::vector<std::string> BoxTexts() const {
        std::vector<std::string> out;
        for (const auto& box : ui.boxes()) out.push_back(box.text);
        return out;
    }
};

// The line is passed as the box shows it, trimmed and in UTF-8: " stray \t" in the file is
// reported as "stray".
std::string Unrecognized(const std::string& line) {
    return "Unrecognized Line:\n" + line + "\nBackup your cache.ini before continuing";
}

// One index followed through a load, a move and a rewrite. The bytes before and after are in the
// file's own encoding, while the listed names and the reports are in UTF-8, whatever the file
// uses.
struct IndexCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> listed;   // as the list shows them, program text
    // A reported line has no row, so it cannot be selected, and it stays in the file as it was.
    // The lone surrogate is shown as the replacement character EF BF BD, yet its bytes 00 D8 are
    // still there after the rewrite.
    std::vector<std::string> reports;  // unusable lines, as their boxes show them
    // Counted in rows of the list and not in lines of the file: in the case with LF only, the note
    // takes row 0 with an empty name, so row 1 is DM-A.ut2 and row 4 is B.utx.
    std::vector<int> moved;            // rows selected for Move To Folders, each with its file
    std::string rewritten;             // the index afterwards
};

TEST_F(KeptLinesTest, EachEncodingAndEveryLineComesBack) {
    // The same name in the two forms the cases need: the single byte E9 as an ANSI file has it,
    // and C3 A9 as the list shows it.
    const std::string cafeAnsi = "Caf\xE9.ut2";  // "Café.ut2" in Windows-1252
    const std::string cafe = "Caf\xC3\xA9.ut2";
    const std::string karta = "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0.ut2";  // "Карта.ut2"
    // The expected rewrite is the old bytes less the lines of the moved rows, with marks, line
    // ends, spacing and headers untouched; a case that moves nothing must come back byte for byte.
    // A 0x1A byte ends what is read but not what is kept: G2=C.ut2 after it is neither listed nor
    // reported, and is still in the rewritten file.
    const std::vector<IndexCase> cases{
        {"UTF-8 mark",
         "\xEF\xBB\xBF[Cache]\r\nG0=DM-A.ut2\r\nG1=Keep.utx\r\n",
         {"DM-A.ut2", "Keep.utx"},
         {},
         {},
         "\xEF\xBB\xBF[Cache]\r\nG0=DM-A.ut2\r\nG1=Keep.utx\r\n"},
        {"UTF-8 mark, a name moved",
         "\xEF\xBB\xBF[Cache]\r\nG0=DM-A.ut2\r\nG1=" + cafe + "\r\n",
         {"DM-A.ut2", cafe},
         {},
         {0},
         "\xEF\xBB\xBF[Cache]\r\nG1=" + cafe + "\r\n"},
        {"UTF-16LE",
         Utf16LeLines({"[Cache]", "G0=DM-A.ut2", "G1=Keep.utx"}),
         {"DM-A.ut2", "Keep.utx"},
         {},
         {1},
         Utf16LeLines({"[Cache]", "G0=DM-A.ut2"})},
        {"UTF-16LE, names in the code page and outside it, which Windows names alike",
         Utf16LeLines({"[Cache]", "G0=" + cafe, "G1=" + karta, "G2=Keep.utx"}),
         {cafe, karta, "Keep.utx"},
         {},
         {1},
         Utf16LeLines({"[Cache]", "G0=" + cafe, "G2=Keep.utx"})},
        {"UTF-16LE, a lone surrogate, which names no file",
         Utf16LeLines({"[Cache]", "G0=A.ut2"}) + Utf16Le("G1=B") + std::string("\x00\xD8", 2) +
             Utf16Le(".ut2\r\n"),
         {"A.ut2"},
         {"G1=B\xEF\xBF\xBD.ut2"},
         {0},
         Utf16LeLines({"[Cache]"}) + Utf16Le("G1=B") + std::string("\x00\xD8", 2) +
             Utf16Le(".ut2\r\n")},
        {"UTF-16BE, its mark",
         Utf16BeLines({"[Cache]", "G0=DM-A.ut2", "G1=" + karta}, true),
         {"DM-A.ut2", karta},
         {},
         {0},
         Utf16BeLines({"[Cache]", "G1=" + karta}, true)},
        {"UTF-16LE without a mark",
         Utf16LeLines({"[Cache]", "G0=DM-A.ut2", "G1=Keep.utx"}).substr(2),
         {"DM-A.ut2", "Keep.utx"},
         {},
         {0},
         Utf16LeLines({"[Cache]", "G1=Keep.utx"}).substr(2)},
        {"UTF-16BE without a mark, a last odd byte",
         Utf16BeLines({"[Cache]", "G0=DM-A.ut2", "G1=Keep.utx"}, false) + "!",
         {"DM-A.ut2", "Keep.utx"},
         {},
         {1},
         Utf16BeLines({"[Cache]", "G0=DM-A.ut2"}, false) + "!"},
        {"a 0x1A byte, and what follows it",
         "[Cache]\r\nG0=A.ut2\r\nG1=B.utx\x1A"
         "G2=C.ut2\r\n[Other]\r\nnote\r\n",
         {"A.ut2", "B.utx"},
         {},
         {0},
         "[Cache]\r\nG1=B.utx\x1A"
         "G2=C.ut2\r\n[Other]\r\nnote\r\n"},
        {"a 0x1A byte first",
         "\x1A[Cache]\r\nG0=A.ut2\r\n",
         {},
         {},
         {},
         "\x1A[Cache]\r\nG0=A.ut2\r\n"},
        {"ANSI, a zero byte after a blank line",
         "\r\nx" + std::string(1, '\0') + "y\r\n[Cache]\r\nG0=A.ut2\r\n",
         {"A.ut2"},
         {std::string("x\0y", 3)},
         {},
         "\r\nx" + std::string(1, '\0') + "y\r\n[Cache]\r\nG0=A.ut2\r\n"},
        {"ANSI name",
         "[Cache]\r\nG0=" + cafeAnsi + "\r\nG1=Keep.utx\r\n",
         {cafe, "Keep.utx"},
         {},
         {1},
         "[Cache]\r\nG0=" + cafeAnsi + "\r\n"},
        {"ANSI bytes that are no character (0x81 here, as in a code page of two-byte ones)",
         "[Cache]\r\nG0=Bad\x81.ut2\r\nG1=Keep.utx\r\n",
         {"Keep.utx"},
         {"G0=Bad\xEF\xBF\xBD.ut2"},
         {0},
         "[Cache]\r\nG0=Bad\x81.ut2\r\n"},
        {"stray lines, other sections, a reopened section",
         " stray \t\r\n[Cache]\r\nG0=A.ut2\r\n[Other]\r\nx = y\r\n\r\n[Cache]\r\nG1=B.utx\r\n"
         "[Third]\r\n",
         {"A.ut2", "B.utx"},
         {"stray", "x = y"},
         {0},
         " stray \t\r\n[Cache]\r\n[Other]\r\nx = y\r\n\r\n[Cache]\r\nG1=B.utx\r\n[Third]\r\n"},
        {"no header at all",
         "G0=A.ut2\nG1=B.utx\n",
         {},
         {"G0=A.ut2", "G1=B.utx"},
         {},
         "G0=A.ut2\nG1=B.utx\n"},
        {"ANSI, a mark's bytes after a blank line",
         "\r\n\xFF\xFEjunk\r\n[Cache]\r\nG0=A.ut2\r\n",
         {"A.ut2"},
         {"\xC3\xBF\xC3\xBEjunk"},
         {},
         "\r\n\xFF\xFEjunk\r\n[Cache]\r\nG0=A.ut2\r\n"},
        {"a section in other letter case",
         "[cache]\r\nG0=A.ut2\r\n",
         {},
         {"G0=A.ut2"},
         {},
         "[cache]\r\nG0=A.ut2\r\n"},
        {"LF only as the Linux game writes, blank lines, a note, a third field, a second header",
         "[Cache]\n; maps from the Tarnside server\n\nG0=DM-A.ut2\nG1=DM-Keep.ut2=note\n"
         "  G2 = Keep.utx  \n[Cache]\nG3=B.utx\n\n",
         {"", "DM-A.ut2", "DM-Keep.ut2", "Keep.utx", "B.utx"},
         {},
         {1, 4},
         "[Cache]\n; maps from the Tarnside server\n\nG1=DM-Keep.ut2=note\n  G2 = Keep.utx  \n"
         "[Cache]\n\n"},
        {"line ends mixed, a lone CR inside a line, a last line without its end",
         "[Cache]\r\nG0=A.ut2\nG1=B\r.utx\r\nG2=C.ut2",
         {"A.ut2", "B\r.utx", "C.ut2"},
         {},
         {0, 2},
         "[Cache]\r\nG1=B\r.utx\r\n"},
    };
    for (const IndexCase& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        // In this code page 0x81 is no character, which is what makes the line with Bad\x81.ut2
        // unusable. The platform is put together here so that it takes this code page, with the
        // list, windows and files of f.
        ModelAnsiCodePage codePage("\x81");
        Platform platform{f.list, f.ui, f.files, codePage};
        for (const char* folder : {"Maps", "Textures", "System"})
            f.files.MakeFolder(std::string(kGame) + folder);
        f.files.PutFile(kIndex, c.bytes);
        LoadCacheIndex(f.state, platform, kIndex);
        EXPECT_EQ(f.list.texts(), c.listed);
        std::vector<std::string> boxes;
        for (const auto& box : f.ui.boxes()) boxes.push_back(box.text);
        std::vector<std::string> expected;
        for (const std::string& line : c.reports) expected.push_back(Unrecognized(line));
        // The whole sequence is compared, so a line left out, reported twice or out of order fails
        // as well as a wrong text.
        EXPECT_EQ(boxes, expected);

        for (int row : c.moved) {
            // The cached file goes by the guid of its entry, which is looked up by row in the
            // loaded table. This therefore has to follow the load, and come before the move, which
            // takes rows away.
            f.files.PutFile(CachedFilePath(kGame, GameLayout(), f.state.table.guid(row)), "data");
            f.list.SetSel(true, row);
        }
        MoveToFolders(f.state, platform);
        EXPECT_EQ(f.ui.boxes().size(), expected.size()) << "the move said something";
        EXPECT_EQ(f.files.FileBytes(kIndex), c.rewritten);
        // What the list shows is what a new load of the file lists.
        Fixture g;
        // Only the bytes of the index pass to the second fixture, so equal lists show that nothing
        // in f's list is left over from before the rewrite. The same number of boxes comes again,
        // because the unusable lines are still in the file.
        Platform again{g.list, g.ui, g.files, codePage};
        g.files.PutFile(kIndex, f.files.FileBytes(kIndex).value_or(""));
        LoadCacheIndex(g.state, again, kIndex);
        EXPECT_EQ(g.list.texts(), f.list.texts());
        EXPECT_EQ(g.ui.boxes().size(), expected.size());
    }
}

// An index of junk: ten boxes, then one that counts the rest; every line stays in the file.
TEST_F(KeptLinesTest, ThousandsOfUnusableLinesTakeElevenBoxes) {
    std::vector<std::string> lines{"[Junk]"};
    // Each of the 2000 lines is unusable by itself. The first ten get a box each, and the eleventh
    // box speaks for the other 2000 - 10 = 1990.
    for (int i = 0; i < 2000; ++i) lines.push_back("junk " + std::to_string(i));
    // The entries come after the junk, so the load must go on to the end however many lines it
    // could not use.
    lines.push_back("[Cache]");
    lines.push_back("G0=DM-A.ut2");
    files.PutFile(kIndex, IndexBytes(lines));
    LoadCacheIndex(state, platform, kIndex);

    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 11u);
    EXPECT_EQ(boxes[0], Unrecognized("junk 0"));
    EXPECT_EQ(boxes[9], Unrecognized("junk 9"));
    EXPECT_EQ(boxes[10],
              "1990 more lines of the index could not be used either.\nThey are kept in the "
              "index as they are; no box is shown for them.");
    EXPECT_EQ(list.texts(), (std::vector<std::string>{"DM-A.ut2"}));

    DeleteFromCache(state, platform);  // confirmed, nothing selected: a rewrite
    // The file must equal the lines it was made from, so a line dropped for want of a box of its
    // own would show here.
    EXPECT_EQ(files.FileBytes(kIndex), IndexBytes(lines));
}

// A copy of the index opened from elsewhere is never the base of the rewrite: the game
// folder's index is, as it stands, less what the command handled. The copy stays as it was.
TEST_F(KeptLinesTest, ACopyOpenedElsewhereNeverReplacesTheLiveIndex) {
    // One copy lies in the Cache folder under another name, the other has the right name in
    // another folder. Neither the folder nor the name alone makes a file the live index.
    for (const char* copy :
         {"C:\\UT2004\\Cache\\cache - Copy.ini", "C:\\UT2004\\CacheBackup\\cache.ini"}) {
        SCOPED_TRACE(copy);
        Fixture f;
        f.files.MakeFolder("C:\\UT2004\\Maps");
        const std::string copyBytes = IndexBytes({"[Cache]", "B0=DM-B0.ut2", "B1=DM-B1.ut2"});
        f.files.PutFile(copy, copyBytes);
        // The live index has N1 and N2, which the copy does not know. A rewrite that started from
        // the copy would lose both, and the line ahead of [Cache] as well.
        f.files.PutFile(kIndex, IndexBytes({"; the game's own", "[Cache]", "B0=DM-B0.ut2",
                                            "B1=DM-B1.ut2", "N1=DM-N1.ut2", "N2=DM-N2.ut2"}));
        // The cached file is named after the guid B0. Its content is followed to Maps, where it
        // has to turn up under the entry's real name.
        f.files.PutFile("C:\\UT2004\\Cache\\B0.uxx", "b0");
        LoadCacheIndex(f.state, f.platform, copy);
        ASSERT_EQ(f.list.texts(), (std::vector<std::string>{"DM-B0.ut2", "DM-B1.ut2"}));
        f.list.SetSel(true, 0);
        MoveToFolders(f.state, f.platform);

        EXPECT_TRUE(f.ui.boxes().empty());
        EXPECT_EQ(f.files.FileBytes("C:\\UT2004\\Maps\\DM-B0.ut2"), "b0");
        EXPECT_EQ(f.files.FileBytes(kIndex),
                  IndexBytes({"; the game's own", "[Cache]", "B1=DM-B1.ut2", "N1=DM-N1.ut2",
                              "N2=DM-N2.ut2"}));
        // The list now shows the live index and no longer the copy, so N1 and N2 appear although
        // they were not listed before the move.
        EXPECT_EQ(f.list.texts(),
                  (std::vector<std::string>{"DM-B1.ut2", "DM-N1.ut2", "DM-N2.ut2"}));
        EXPECT_EQ(f.files.FileBytes(copy), copyBytes);

        // The live index cannot be read: say so and change nothing.
        f.files.PutFile("C:\\UT2004\\Cache\\B1.uxx", "b1");
        f.files.HoldOpen(kIndex);
        const std::optional<std::string> before = f.files.FileBytes(kIndex);
        f.list.SetSel(true, 0);
        DeleteFromCache(f.state, f.platform);
        f.files.Release(kIndex);
        EXPECT_EQ(f.files.FileBytes(kIndex), before);
        // The move showed no box, so both belong to the delete. The check must stop the test when
        // it fails, since the next line reads the second box.
        ASSERT_EQ(f.ui.boxes().size(), 2u);  // the confirmation, then the report
        EXPECT_EQ(f.ui.boxes()[1].style, BoxStyle::Error);
    }
}

}  // namespace
