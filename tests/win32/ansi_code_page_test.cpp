// The system's ANSI code page as the index reader and writer use it, under Wine's Windows-1252:
// the same answers as the test model, so that what the unit tests show holds on Windows.
#include <cstdio>
#include <string>

#include "cache/index_file_reader.h"
#include "platform/win32/win32_ansi_code_page.h"
#include "platform/win32/windows_headers.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/support/memory_file.h"
#include "tests/win32/check.h"
#include "util/utf.h"

int main() {
    if (GetACP() != 1252) {
        std::printf("the ANSI code page is %u, not 1252: nothing to compare\n", GetACP());
        return 1;
    }
    Win32AnsiCodePage system;
    struct ToCase {
        const char* name;
        std::string ansi;
        std::u16string text;
    };
    const ToCase to[] = {
        {"ASCII", "DM-A.ut2", u"DM-A.ut2"},
        {"a letter", "Caf\xE9", u"Caf\u00E9"},
        {"the euro and the high quotes", "\x80\x93\x94", u"\u20AC\u201C\u201D"},
        {"an unassigned byte", "a\x81", u"a\u0081"},
    };
    for (const ToCase& c : to) {
        std::u16string text;
        CHECK_CASE(system.ToUtf16(c.ansi, text), c.name);
        CHECK_CASE(text == c.text, c.name);
        std::string back;
        CHECK_CASE(system.FromUtf16(text, back) && back == c.ansi, c.name);
    }
    // No best fit: a letter outside the code page has no form, even one Windows would
    // write as a look-alike.
    const char16_t* noForm[] = {u"\u041A", u"\u0101", u"x\u2200"};
    for (const char16_t* text : noForm) {
        std::string ansi;
        CHECK(!system.FromUtf16(text, ansi));
    }

    // A UTF-16 index read through the system's code page and the test model alike: its names
    // are Windows' own, in the code page or not.
    std::string bytes = "\xFF\xFE";
    for (char16_t unit : Utf16Of("[Cache]\r\nG0=Caf\xC3\xA9.ut2\r\nG1=\xD0\x9A.ut2\r\n")) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    ModelAnsiCodePage model;
    AnsiCodePage* pages[] = {&system, &model};
    std::string listed[2];
    for (int i = 0; i < 2; ++i) {
        MemoryFile file(bytes);
        CacheTable table;
        IndexKeptLines kept;
        int unusable = 0;
        ReadIndexFile(file, *pages[i], table, kept, nullptr,
                      [&](const std::string&) { ++unusable; });
        for (const CacheEntry& entry : table.entries()) listed[i] += entry.fileName + ";";
        listed[i] += std::to_string(unusable);
    }
    CHECK(listed[0] == "Caf\xC3\xA9.ut2;\xD0\x9A.ut2;0");
    CHECK(listed[0] == listed[1]);

    std::printf(FailureCount() == 0 ? "ansi_code_page_test: all checks passed\n"
                                    : "ansi_code_page_test: %d checks failed\n",
                FailureCount());
    return FailureCount() == 0 ? 0 : 1;
}
