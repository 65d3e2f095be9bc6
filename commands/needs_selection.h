#pragma once

#include "commands/cache_state.h"
#include "platform/file_inspector.h"
#include "platform/platform.h"

// Tools > Select What These Need: adds to the selection the cached packages that the selected
// ones need, and what those need in turn (CachedNeedsOf), so that a move, a delete or an export
// takes them along. A box says so when nothing is loaded or selected, or nothing is to add.
// Returns how many rows it added.
int SelectWhatTheseNeed(const CacheState& state, Platform& platform, FileInspector& inspector);
