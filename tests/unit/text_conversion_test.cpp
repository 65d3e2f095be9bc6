// The program's UTF-8 and the system's UTF-16, the test model of an ANSI code page, and long
// words broken for a box.
#include <gtest/gtest.h>

#include "util/wrapped_lines.h"

#include "tests/model/model_ansi_code_page.h"
#include "util/long_words.h"
#include "util/utf.h"

namespace {

TEST(Utf8ToUtf16, ValidTextAndEveryKindOfBadSequence) {
    struct Case {
        const char* name;
        std::string utf8;
        std::u16string utf16;
        bool valid;
    };
    const std::vector<Case> cases{
        {"ASCII", "DM-A.ut2", u"DM-A.ut2", true},
        {"two, three and four bytes", "\xC3\xA9\xD0\x9A\xE2\x82\xAC\xF0\x9F\x8E\xAE",
         u"\u00E9\u041A\u20AC\U0001F3AE", true},
        {"a lone continuation byte",
         "a\x80"
         "b",
         u"a\uFFFDb", false},
        {"a cut sequence at the end", "a\xE2\x82", u"a\uFFFD\uFFFD", false},
        {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", false},
        {"an encoded surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", false},
        {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", false},
        {"a NUL byte", std::string("a\0b", 3), std::u16string(u"a\0b", 3), true},
    };
    for (const Case& c : cases) {
        std::u16string utf16;
        EXPECT_EQ(Utf8ToUtf16(c.utf8, utf16), c.valid) << c.name;
        EXPECT_EQ(utf16, c.utf16) << c.name;
        if (c.valid) {
            std::string back;
            EXPECT_TRUE(Utf16ToUtf8(utf16, back)) << c.name;
            EXPECT_EQ(back, c.utf8) << c.name;
        }
    }
    std::string utf8;
    EXPECT_FALSE(Utf16ToUtf8(std::u16string(1, char16_t{0xD800}) + u"x", utf8));
    EXPECT_EQ(utf8, "\xEF\xBF\xBDx");
}

TEST(ModelAnsiCodePage, IsWindows1252) {
    ModelAnsiCodePage codePage;
    std::u16string wide;
    EXPECT_TRUE(codePage.ToUtf16("Caf\xE9 \x80\x9F", wide));
    EXPECT_EQ(wide, u"Caf\u00E9 \u20AC\u0178");
    std::string ansi;
    EXPECT_TRUE(codePage.FromUtf16(wide, ansi));
    EXPECT_EQ(ansi, "Caf\xE9 \x80\x9F");
    // An unassigned byte stands for the C1 control of its number, as on Windows.
    EXPECT_TRUE(codePage.ToUtf16("a\x81", wide));
    EXPECT_EQ(wide, u"a\u0081");
    EXPECT_TRUE(codePage.FromUtf16(wide, ansi));
    EXPECT_EQ(ansi, "a\x81");
    // A letter the code page does not have, and bytes a test says are no character.
    EXPECT_FALSE(codePage.FromUtf16(u"\u041A", ansi));
    ModelAnsiCodePage strict("\x81");
    EXPECT_FALSE(strict.ToUtf16("a\x81", wide));
    EXPECT_EQ(wide, u"a\uFFFD");
}

}  // namespace

// A box text breaks only long runs, after whole characters.
TEST(LongWords, AreBrokenAfterWholeCharacters) {
    const std::string karta = "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0";  // five letters
    const std::vector<std::pair<std::string, std::string>> cases{
        {"Move of it now.", "Move of it now."},
        {"abcdefgh ijk", "abcd\nefgh ijk"},
        {"abcd", "abcd"},
        {"abcde\nabcde", "abcd\ne\nabcd\ne"},
        {karta, "\xD0\x9A\xD0\xB0\xD1\x80\xD1\x82\n\xD0\xB0"},
        {"", ""},
    };
    for (const auto& [text, broken] : cases)
        EXPECT_EQ(WithLongWordsBroken(text, 4), broken) << text;
}

namespace {

// A name of any bytes as valid UTF-8 for a JSON document: characters stay, each byte that is
// none becomes "\xHH".
TEST(Utf8WithBytesEscaped, KeepsCharactersAndWritesOtherBytesInHex) {
    const std::pair<std::string, std::string> cases[] = {
        {"DM-Tarn.ut2", "DM-Tarn.ut2"},
        {"Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "Caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"caf\xE9", "caf\\xE9"},              // Latin-1
        {"\x80x", "\\x80x"},                  // a lone continuation byte
        {"\xC0\xAF", "\\xC0\\xAF"},           // an overlong slash
        {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // a surrogate
        {"\xE2\x82", "\\xE2\\x82"},           // cut short
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(Utf8WithBytesEscaped(in), out) << in;
}

}  // namespace

namespace {

// A report's summary broken to its width: at blanks, else after a path's separator, never
// after a drive's colon; with one character one unit wide.
TEST(WrappedLines, BreakAtBlanksElseAtFolderSeparators) {
    const auto measure = [](std::string_view piece) { return static_cast<int>(piece.size()); };
    const struct {
        const char* text;
        int width;
        std::vector<std::string> lines;
    } cases[] = {
        {"short", 20, {"short"}},
        {"one two three four", 9, {"one two", "three", "four"}},
        {"in C:\\Games\\UnrealTournament\\System\\UnrealTournament.ini now", 24,
         {"in", "C:\\Games\\", "UnrealTournament\\System\\", "UnrealTournament.ini now"}},
        {"/home/me/.utpg/System/UnrealTournament.ini", 16,
         {"/home/me/.utpg/", "System/", "UnrealTournament", ".ini"}},
        {"first\r\nsecond line", 6, {"first", "second", "line"}},
        {"abcdefgh", 3, {"abc", "def", "gh"}},
    };
    for (const auto& c : cases) EXPECT_EQ(WrappedLines(c.text, c.width, measure), c.lines) << c.text;
}

}  // namespace
