#pragma once

#include <string>
#include <vector>

#include "commands/cache_state.h"
#include "platform/platform.h"

// Before the first file of a Move or Delete: true when the game folder's index can be
// rewritten afterwards. When another program holds it (the game), its encoding cannot be
// told, or it cannot be replaced (read-only, a link, a folder that cannot be written), a box
// says so and the command must move or delete nothing, since the index could not record it.
bool IndexCanBeRewritten(const CacheState& state, Platform& platform);

// The box of an index that cannot be replaced, and why; `owner` names its owner where the
// system has owners.
std::string UnreplaceableIndexMessage(const std::string& indexPath, ReplaceObstacle obstacle,
                                      const std::string& owner = "");

// The box of an index that another program holds open.
std::string IndexInUseMessage(const std::string& indexPath);

// The end of every Move and confirmed Delete: the entries noted at these indices (ascending)
// leave list and table together, then the game folder's index is written anew. Its base is
// the file it replaces, as it stands now: when that is what table and kept lines were read
// from or last written as, they are written; otherwise (another program wrote it, or the
// index was loaded from a copy elsewhere) the file is read again and gets its own entries and
// kept lines less those that Move and Delete took out, and list and table change to show
// exactly that. Only a missing file takes the table as its base. An index that cannot be
// read again, or a failed rewrite, is reported and left as it was.
struct RewriteResult {
    bool written = false;
    // The table was read again from the file (another program had written it): its rows are
    // no longer the old rows less the removed ones.
    bool merged = false;
};
RewriteResult RemoveEntriesAndRewriteIndex(CacheState& state, Platform& platform,
                                           const std::vector<int>& ascendingIndices);
