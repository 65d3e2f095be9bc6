#pragma once

#include <vector>

#include "cache/cache_state.h"
#include "platform/platform.h"

// The end of every Move and confirmed Delete: the entries noted at these indices (ascending)
// leave list and table together, then the index is written anew from the table. A failed
// rewrite is reported; the old index then stays as it was.
void RemoveEntriesAndRewriteIndex(CacheState& state, Platform& platform,
                                  const std::vector<int>& ascendingIndices);
