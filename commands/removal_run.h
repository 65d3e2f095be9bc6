#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "cache/cache_entry.h"
#include "commands/cache_state.h"
#include "platform/platform.h"

// How a Move or Delete paces its work.
struct RemovalPacing {
    // The index is rewritten at least this often while the command goes on, so that a command
    // cut short by any means (a crash, the Task Manager) leaves this much work unrecorded at
    // most.
    std::chrono::milliseconds rewriteEvery{2000};
    // From this many selected entries on, a progress window with Cancel shows.
    size_t progressFrom = 200;
    // The window rewrites the index also when nothing was selected; the command line, where a
    // script runs a selection that may take nothing, leaves it untouched then.
    bool rewriteWhenNothingSelected = true;
};

// What a Move or Delete did: how many entries were selected, and of those how many had their
// files go (moved or deleted, whatever the index's rewrite gave). A command that did not begin
// (nothing loaded, a question answered no, an index that could not be rewritten) did nothing.
struct RemovalTally {
    size_t selected = 0;
    size_t done = 0;
    // Move only: the other versions of a name left in the cache, the one taken beside them.
    size_t leftOut = 0;
    // Delete only: the packages kept because packages that stay need them, by file name, and
    // who needs each, a line each.
    std::vector<std::string> keptAsNeeded;
    std::string keptAsNeededText;
    bool begun = false;
};

// An entry as its line of the index, in capitals ("GUID-N=NAME"): one key for a line listed
// twice and for the versions of a name a Move leaves.
std::string EntryLineKey(const CacheEntry& entry);

// The body of Move and Delete: `handle` is tried on the entry of each selected row, in table
// order, and says whether its file went. A row listed twice (the same key and name) goes with
// the first, without a second try at the file that went. The entries whose files went leave list
// and table and the index is rewritten (RemoveEntriesAndRewriteIndex): every `rewriteEvery` of
// work, at once when the user cancels (the rest is not tried), and at the end, also when nothing
// was selected. A rewrite that fails ends the command: no more files go than the index can record.
// Checks first that the index can be rewritten, and tries nothing when it cannot.
RemovalTally RunRemoval(CacheState& state, Platform& platform, const std::string& caption,
                        const RemovalPacing& pacing,
                        const std::function<bool(const CacheEntry&)>& handle);
