#pragma once

#include "commands/cache_state.h"
#include "platform/platform.h"

// Tools > Remove Stale Entries...: the game deletes cached files it has not used for
// PurgeCacheDays days and keeps their lines in cache.ini, and Delete From Cache cannot clear
// an entry whose file is gone. This counts the entries whose cached file is missing, asks, and
// drops their lines through the rewrite Move and Delete use: every other line stays byte for
// byte, and what the game wrote meanwhile is kept. No file but the index is touched.
struct StaleRemoval {
    int found = 0;      // entries without their cached file when asked
    int removed = 0;    // of those, the ones that left the index
    bool done = false;  // nothing stale, or the rewrite landed; false when cancelled or failed
};
StaleRemoval RemoveStaleEntries(CacheState& state, Platform& platform);

// The question, for the number of stale entries.
std::string StaleEntriesQuestion(int stale);
