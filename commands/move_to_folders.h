#pragma once

#include "commands/cache_state.h"
#include "commands/removal_run.h"
#include "platform/platform.h"

// Moves the cached file of each selected entry into the game folder of its kind under its
// file name, reporting each failure in its own box, removes the moved entries from list and
// table, and rewrites the index, as RunRemoval paces it. Does nothing at all while no index
// is loaded.
//
// Only whole packages are placed: a damaged one (a download cut short) stays, with its reason.
// Of several versions of one name in the selection, the one Select Not Installed takes is
// moved and the others stay, named in one box. A file already in place that is the cached file
// byte for byte (a move cut off between the copy and the removal) finishes the move: the
// cached file and its line go.
RemovalTally MoveToFolders(CacheState& state, Platform& platform, const RemovalPacing& pacing);
inline RemovalTally MoveToFolders(CacheState& state, Platform& platform) {
    return MoveToFolders(state, platform, RemovalPacing{});
}
