#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// A game's ini as text: its bytes read (up to a few megabytes) and decoded as the index is, so
// that one an editor saved as UTF-8 with its mark or as UTF-16 (either byte order) reads as
// the game reads it. None when it cannot be read.
std::optional<std::string> ReadIniText(FileSystem& files, const std::string& path);

// The same for bytes already read.
std::string IniTextOf(std::string bytes);

// The values of `key` in `[section]` of a game's ini text, in file order, each trimmed of
// blanks: a key given twice (Paths=) gives both. Section and key names are compared without
// letter case, as the game compares them; CR LF and LF lines alike.
std::vector<std::string_view> IniValues(std::string_view text, std::string_view section,
                                        std::string_view key);

// Whether the ini text has a section of that name, compared without letter case.
bool HasIniSection(std::string_view text, std::string_view section);
