#pragma once

#include <string>
#include <vector>

#include "cache/cache_table.h"
#include "cache/index_fingerprint.h"
#include "cache/index_kept_lines.h"
#include "game/game_of_folder.h"

// What the main window owns besides its list: the entries of the index loaded last and the
// game folder derived from its path (empty until the first load, else ending in a backslash).
struct CacheState {
    CacheTable table;
    std::string gameFolder;
    // The game of that folder, its folders of packages and its cache's layout.
    GameOfFolder game;
    // The path the index was loaded from, as given.
    std::string loadedFrom;
    // The index's lines other than its entries, and its encoding, for the rewrite.
    IndexKeptLines kept;
    // What the index file of the game folder held when it was last read or written.
    IndexFingerprint indexOnDisk;
    // True when table and kept lines are that file's own, as last read or written; false
    // when the index came from another file (a backup copy), so that a rewrite must take the
    // game folder's index as its base.
    bool tableIsIndexOnDisk = false;
    // Entries whose files a command moved or deleted but whose removal from the index file
    // has not landed yet (its rewrite failed); a later rewrite removes them too.
    std::vector<CacheEntry> unwrittenRemovals;

    bool loaded() const { return !gameFolder.empty(); }
};

// The box of a command that needs an index while none is loaded.
constexpr char kNothingLoadedMessage[] =
    "No cache index is loaded. File > Open Cache.ini opens one.";
