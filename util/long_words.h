#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// A box sizes itself to its longest line and breaks lines only at blanks, so a long package
// name or path would make it wider than the screen. This breaks every run of more than `most`
// characters without a blank or line end after each `most` of them, counting characters of
// UTF-8 (never within one). Text with no such run comes back as it was.
std::string WithLongWordsBroken(std::string_view utf8, size_t most);
