#pragma once

#include <string_view>
#include <vector>

// The values of `key` in `[section]` of a game's ini text, in file order, each trimmed of
// blanks: a key given twice (Paths=) gives both. Section and key names are compared without
// letter case, as the game compares them; CR LF and LF lines alike.
std::vector<std::string_view> IniValues(std::string_view text, std::string_view section,
                                        std::string_view key);
