#pragma once

#include <string>

// One row of the cache index: the cached file's base name and the package's real name.
struct CacheEntry {
    std::string guid;
    std::string fileName;

    bool operator==(const CacheEntry& other) const {
        return guid == other.guid && fileName == other.fileName;
    }
};
