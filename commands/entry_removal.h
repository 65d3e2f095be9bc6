#pragma once

#include <vector>

#include "commands/cache_state.h"
#include "platform/platform.h"

// The end of every Move and confirmed Delete: the entries noted at these indices (ascending)
// leave list and table together, then the index is written anew. The index on disk is read
// again first: unchanged since it was loaded or last written, it gets the table; changed by
// another program, it gets its own entries less those that Move and Delete took out, and the
// list and the table change to show exactly that. An index that cannot be read again, or a
// failed rewrite, is reported and left as it was.
void RemoveEntriesAndRewriteIndex(CacheState& state, Platform& platform,
                                  const std::vector<int>& ascendingIndices);
