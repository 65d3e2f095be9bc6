#include "commands/delete_from_cache.h"

#include "cache/cache_paths.h"

void DeleteFromCache(CacheState& state, Platform& platform, const RemovalPacing& pacing) {
    // Nothing loaded: no game folder, so nothing to delete and no index to write.
    if (!state.loaded()) return;
    WaitCursor wait(platform.ui);
    if (platform.ui.ShowMessage("Really Delete From Cache?", "Are you sure?", BoxStyle::OkCancel) !=
        kIdOk)
        return;
    RunRemoval(state, platform, "Deleting From Cache", pacing, [&](const CacheEntry& entry) {
        if (IsUsableInPath(entry.guid) &&
            platform.files.RemoveFile(CachedFilePath(state.gameFolder, entry.guid)))
            return true;
        platform.ui.ShowMessage("Deletion of " + entry.fileName + " (" + entry.guid + ") failed.",
                                nullptr, BoxStyle::Ok);
        return false;
    });
}
