#include "script_line.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

char Unescape(const std::string& line, size_t& i) {
    const char c = line[i];
    switch (c) {
        case 'n':
            return '\n';
        case 'r':
            return '\r';
        case 't':
            return '\t';
        case 'x': {
            if (i + 2 >= line.size() || HexDigit(line[i + 1]) < 0 || HexDigit(line[i + 2]) < 0)
                throw std::runtime_error("bad \\x escape in: " + line);
            const int value = HexDigit(line[i + 1]) * 16 + HexDigit(line[i + 2]);
            i += 2;
            return static_cast<char>(value);
        }
        default:
            return c;
    }
}

}  // namespace

std::vector<std::string> SplitScriptLine(const std::string& line) {
    std::vector<std::string> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        if (i >= line.size()) break;
        if (words.empty() && line[i] == '#') break;
        std::string word;
        const char quote = line[i];
        if (quote == '\'' || quote == '"') {
            ++i;
            while (i < line.size() && line[i] != quote) {
                if (quote == '"' && line[i] == '\\' && i + 1 < line.size()) {
                    ++i;
                    word += Unescape(line, i);
                } else {
                    word += line[i];
                }
                ++i;
            }
            if (i >= line.size()) throw std::runtime_error("unterminated quote in: " + line);
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
                word += line[i++];
        }
        words.push_back(word);
    }
    return words;
}

std::string Printable(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        }
    }
    return out;
}
