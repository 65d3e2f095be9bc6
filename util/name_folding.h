#pragma once

#include <string>
#include <string_view>

// A file name as Windows compares names: letters without case, ASCII and the rest of Unicode
// alike (NTFS's table of capitals: the simple mapping, UTF-16 unit by unit). A name whose bytes
// are no UTF-8 has only its ASCII letters folded. Two names are the same file there when their
// folded forms are equal.
std::string FoldedName(std::string_view name);

// True for a name of ASCII characters alone, which FoldedName folds letter by letter.
bool IsAsciiName(std::string_view name);
// An ASCII capital as its small letter; every other byte as it is.
char AsciiLower(char c);
