#include "files/line_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/memory_file.h"

namespace {

std::vector<std::string> Lines(const std::string& bytes, size_t piece) {
    MemoryFile file(bytes, piece);
    LineReader reader(file);
    std::vector<std::string> lines;
    std::string line;
    while (reader.ReadString(line)) lines.push_back(line);
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

TEST(LineReader, SplitsAsATextStreamDoes) {
    const std::vector<LineCase> cases{
        {"empty file", "", {}},
        {"a, empty line, b without end", "a\n\nb", {"a", "", "b"}},
        {"CR LF and LF alike", "a\r\nb\nc\r\n", {"a", "b", "c"}},
        {"lone CR stays", "a\rb\r\n\r", {"a\rb", "\r"}},
        {"only the CR before LF goes", "a\r\r\n", {"a\r"}},
        {"0x1A ends the input",
         "a\n\x1A"
         "b\n",
         {"a"}},
        {"0x1A inside a line",
         "ab\x1A"
         "cd\n",
         {"ab"}},
        {"empty last line is no line", "a\n", {"a"}},
        {"blank lines", "\n\n", {"", ""}},
    };
    for (const LineCase& c : cases) {
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{1} << 20})
            EXPECT_EQ(Lines(c.bytes, piece), c.lines) << c.name << ", pieces of " << piece;
    }
}

TEST(LineReader, ReadsLongLinesWhole) {
    for (size_t length : {size_t{300}, size_t{1} << 20}) {
        const std::string longLine(length, 'x');
        EXPECT_EQ(Lines(longLine + "\r\nz", 4096), (std::vector<std::string>{longLine, "z"}));
    }
}

}  // namespace
