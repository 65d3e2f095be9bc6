#pragma once

#include "commands/cache_state.h"
#include "platform/platform.h"

#include <cstdint>
#include <string>

#include "platform/file_inspector.h"

// Tools > Remove Stale Entries...: the game deletes cached files it has not used for
// PurgeCacheDays days and keeps their lines in cache.ini, and Delete From Cache cannot clear
// an entry whose file is gone. This counts the entries whose cached file is missing and the
// downloads the game left in the Cache folder ("<hex>.tmp"), asks, removes those files and
// drops the lines through the rewrite Move and Delete use: every other line stays byte for
// byte, and what the game wrote meanwhile is kept. Nothing is removed while the index cannot
// be replaced (the game holds it), so never a download the game is receiving.
struct StaleRemoval {
    int found = 0;      // entries without their cached file when asked
    int removed = 0;    // of those, the ones that left the index
    int leftovers = 0;  // leftover downloads when asked
    int leftoversRemoved = 0;
    int leftoversFailed = 0;  // leftover downloads that could not be removed, each reported
    uint64_t freed = 0;       // bytes of the leftover downloads removed
    bool done = false;  // nothing stale, or the rewrite landed; false when cancelled or failed
};
StaleRemoval RemoveStaleEntries(CacheState& state, Platform& platform, FileInspector& inspector);

// The question, for the number of stale entries, and of leftover downloads with their bytes.
std::string StaleEntriesQuestion(int stale, int leftovers = 0, uint64_t leftoverBytes = 0);
