#pragma once

#include <algorithm>
#include <cctype>
#include <string>
#include <string_view>

// Letter case as Windows folds it in file names, registry keys and the like: ASCII letters
// only; no other byte has a case here.

inline char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

inline bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

// True when `name` ends in `suffix`, letters compared without case (".UT2" ends "x.ut2").
inline bool EndsWithIgnoringCase(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           EqualsIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

inline std::string AsciiUppercased(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), AsciiUpper);
    return text;
}
