#pragma once

#include "commands/cache_state.h"
#include "commands/removal_run.h"
#include "platform/platform.h"

// Moves the cached file of each selected entry into the game folder of its kind under its
// file name, reporting each failure in its own box, removes the moved entries from list and
// table, and rewrites the index, as RunRemoval paces it. Does nothing at all while no index
// is loaded.
void MoveToFolders(CacheState& state, Platform& platform, const RemovalPacing& pacing);
inline void MoveToFolders(CacheState& state, Platform& platform) {
    MoveToFolders(state, platform, RemovalPacing{});
}
