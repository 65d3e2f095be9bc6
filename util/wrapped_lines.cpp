#include "util/wrapped_lines.h"

namespace {

// Where a line that overflows after `fits` bytes is best broken: after the last blank, else
// after the last separator, else at `fits` (never inside a UTF-8 character).
size_t BreakAt(std::string_view line, size_t fits) {
    for (size_t at = fits; at > 0; --at)
        if (line[at] == ' ') return at;
    for (size_t at = fits; at > 0; --at)
        if (line[at - 1] == '\\' || line[at - 1] == '/') return at;
    size_t at = fits;
    while (at > 1 && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) --at;
    return at;
}

void WrapOne(std::string_view line, int width, const std::function<int(std::string_view)>& measure,
             std::vector<std::string>& out) {
    while (!line.empty()) {
        if (measure(line) <= width) {
            out.emplace_back(line);
            return;
        }
        // The longest head that fits, at least one byte.
        size_t fits = 1;
        while (fits < line.size() && measure(line.substr(0, fits + 1)) <= width) ++fits;
        const size_t at = BreakAt(line, fits);
        std::string_view head = line.substr(0, at);
        while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
        out.emplace_back(head);
        line.remove_prefix(at);
        while (!line.empty() && line.front() == ' ') line.remove_prefix(1);
    }
}

}  // namespace

std::vector<std::string> WrappedLines(std::string_view text, int width,
                                      const std::function<int(std::string_view)>& measure) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != '\n') continue;
        std::string_view line = text.substr(start, i - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty())
            lines.emplace_back();
        else
            WrapOne(line, width, measure, lines);
        start = i + 1;
    }
    return lines;
}
