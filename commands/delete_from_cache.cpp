#include "commands/delete_from_cache.h"

#include <vector>

#include "cache/cache_paths.h"
#include "commands/entry_removal.h"

void DeleteFromCache(CacheState& state, Platform& platform) {
    // Nothing loaded: no game folder, so nothing to delete and no index to write.
    if (!state.loaded()) return;
    WaitCursor wait(platform.ui);
    if (platform.ui.ShowMessage("Really Delete From Cache?", "Are you sure?", BoxStyle::OkCancel) !=
        kIdOk)
        return;
    if (!IndexCanBeRewritten(state, platform)) return;
    std::vector<int> deleted;
    for (int j = 0; j < state.table.count(); ++j) {
        if (platform.list.GetSel(j) <= 0) continue;
        const CacheEntry& entry = state.table.entry(j);
        if (IsUsableInPath(entry.guid) &&
            platform.files.RemoveFile(CachedFilePath(state.gameFolder, entry.guid))) {
            deleted.push_back(j);
        } else {
            platform.ui.ShowMessage(
                "Deletion of " + entry.fileName + " (" + entry.guid + ") failed.", nullptr,
                BoxStyle::Ok);
        }
    }
    RemoveEntriesAndRewriteIndex(state, platform, deleted);
}
