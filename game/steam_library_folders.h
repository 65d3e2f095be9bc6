#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The library folders that Steam lists in steamapps\libraryfolders.vdf, in file order, as
// they stand there (Windows paths). The file is nested key/value text: quoted keys, each with
// a quoted value or a braced block. Both of Steam's layouts are read: the newer one gives each
// library a block under a numbered key with a "path" value, the older one the path itself as
// the numbered key's value. None for text that does not parse; Steam may change the format,
// and a file that cannot be read costs only its libraries.
std::optional<std::vector<std::string>> ParseLibraryFolders(std::string_view text);
