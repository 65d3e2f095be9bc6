#pragma once

#include "commands/cache_state.h"
#include "platform/platform.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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
// The question has Yes and No; `closingBox` (the window's) says at the end what went, where the
// command line says it in its own lines.
StaleRemoval RemoveStaleEntries(CacheState& state, Platform& platform, FileInspector& inspector,
                                bool closingBox = true);

// What the question tells.
struct StaleFacts {
    int stale = 0;  // entries without their cached file
    // The game's PurgeCacheDays, where its ini says: the reason given only where it purges.
    std::optional<int> purgeDays;
    // What each leftover download holds, as CacheTmpFile says ("a .uz download of X").
    std::vector<std::string> leftovers;
    uint64_t leftoverBytes = 0;
};
std::string StaleEntriesQuestion(const StaleFacts& facts);

// The window's closing line: what was removed.
std::string StaleRemovalDone(const StaleRemoval& removal);
