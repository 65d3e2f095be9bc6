#pragma once

#include "commands/cache_state.h"
#include "commands/removal_run.h"
#include "platform/file_inspector.h"
#include "platform/platform.h"

// What a delete does with a cached package that a package staying needs, when no installed
// copy stands (DeletionsKeptPackagesNeed): the window asks, naming who needs what; the command
// line keeps them, or deletes them too when told to.
struct NeededGuard {
    enum class Answer { Ask, Keep, Delete };
    FileInspector& inspector;
    Answer answer = Answer::Ask;
};

// After the user confirms, deletes the cached file of each selected entry, reporting each
// failure in its own box, removes the deleted entries from list and table, and rewrites the
// index, as RunRemoval paces it. With a guard, the selected packages that kept packages need
// are kept as it answers (their rows unselected, counted in the tally's keptAsNeeded). Does
// nothing at all while no index is loaded.
RemovalTally DeleteFromCache(CacheState& state, Platform& platform, const RemovalPacing& pacing,
                             const NeededGuard* guard = nullptr);
inline RemovalTally DeleteFromCache(CacheState& state, Platform& platform) {
    return DeleteFromCache(state, platform, RemovalPacing{});
}
