#pragma once

#include <optional>
#include <string>
#include <vector>

#include "cache/cache_entry.h"
#include "cache/game_layout.h"
#include "platform/file_system.h"

// Why a cached package is not whole (its tables reach past its end, as in a download cut
// short), from its first bytes and size, as "is damaged: ..."; none when it is whole or no
// package.
std::optional<std::string> DamageOfCached(const std::string& head, std::optional<uint64_t> size);

// The same, read from the entry's cached file; none also when it cannot be read (the command
// that opens it says why).
std::optional<std::string> DamageOfCachedFile(FileSystem& files, const std::string& path);

// Of these entries, for each that another version of its name among them replaces, the key of
// the one taken: Select Not Installed's choice, the whole version of the most generations,
// else the one listed last (the latest download). None for an entry that is taken, that is its
// name's only version, or whose name has no whole version.
std::vector<std::optional<std::string>> OtherVersionsLeftOut(
    FileSystem& files, const std::string& gameFolder, const GameLayout& layout,
    const std::vector<CacheEntry>& entries);
