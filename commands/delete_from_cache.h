#pragma once

#include "commands/cache_state.h"
#include "commands/removal_run.h"
#include "platform/platform.h"

// After the user confirms, deletes the cached file of each selected entry, reporting each
// failure in its own box, removes the deleted entries from list and table, and rewrites the
// index, as RunRemoval paces it. Does nothing at all while no index is loaded.
RemovalTally DeleteFromCache(CacheState& state, Platform& platform, const RemovalPacing& pacing);
inline RemovalTally DeleteFromCache(CacheState& state, Platform& platform) {
    return DeleteFromCache(state, platform, RemovalPacing{});
}
