#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cache/cache_table.h"
#include "cache/game_layout.h"
#include "platform/file_inspector.h"
#include "platform/file_system.h"

// Every copy of a package name the game can load, in the order it looks: each of its Paths=
// folders for the name's kind, then each cache entry of that name. Offline the game loads the
// first; a server that sends a cached version whose GUID another installed copy does not share
// meets that installed copy first, which players see as "version mismatch".
struct PackageCopy {
    enum class Where { Installed, Cached };
    Where where = Where::Installed;
    std::string path;
    std::string key;  // the cache entry's, when cached
    std::optional<std::string> guid;
    std::optional<uint32_t> generations;
    std::optional<uint64_t> size;
    bool loadsFirst = false;
};

struct PackageCopies {
    std::vector<PackageCopy> copies;
    // An installed copy's GUID is not that of a cached version of the same name.
    bool mismatch = false;
};

// `name` is a package's file name, with its extension, or its name alone for every kind.
PackageCopies CopiesOfPackage(FileSystem& files, FileInspector& inspector,
                              const std::string& gameFolder, const GameLayout& layout,
                              const CacheTable& table, const std::string& name);

// What players are told of a mismatch: which copy meets a server first, and what to do.
std::string MismatchText(const std::string& name);

// The copies as the report window shows them: one numbered line each, in the order the game
// looks, with its GUID, generations and size and the one it loads first, then the mismatch.
std::string CopiesText(const std::string& name, const PackageCopies& found);
