#pragma once

#include <optional>
#include <vector>

#include "cache/cache_entry.h"
#include "commands/cache_state.h"
#include "platform/platform.h"

// The entries selected in the list, copied: boxes and progress windows let other messages
// run, which may change the table. None, with a box, when nothing is loaded, or when nothing
// is selected (`nothingSelected` says what to select first).
std::optional<std::vector<CacheEntry>> SelectedEntriesOrSay(const CacheState& state,
                                                            Platform& platform,
                                                            const char* nothingSelected);
