#pragma once

#include <string>

#include "cache/cache_table.h"

// What the main window owns besides its list: the entries of the index loaded last and the
// game folder derived from its path (empty until the first load, else ending in a backslash).
struct CacheState {
    CacheTable table;
    std::string gameFolder;

    bool loaded() const { return !gameFolder.empty(); }
};
