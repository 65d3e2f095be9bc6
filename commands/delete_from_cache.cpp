#include "commands/delete_from_cache.h"

#include "cache/cache_paths.h"
#include "commands/failure_boxes.h"

RemovalTally DeleteFromCache(CacheState& state, Platform& platform, const RemovalPacing& pacing) {
    // Nothing loaded: no game folder, so nothing to delete and no index to write.
    if (!state.loaded()) return {};
    WaitCursor wait(platform.ui);
    if (platform.ui.ShowMessage("Really Delete From Cache?", "Are you sure?", BoxStyle::OkCancel) !=
        kIdOk)
        return {};
    FailureBoxes failures(platform.ui, "deletion");
    const RemovalTally tally =
        RunRemoval(state, platform, "Deleting From Cache", pacing, [&](const CacheEntry& entry) {
            const std::string text =
                "Deletion of " + entry.fileName + " (" + entry.guid + ") failed.";
            if (!IsUsableInPath(entry.guid)) {
                failures.Report(text, "a name that cannot be used");
                return false;
            }
            FileFailure why = FileFailure::None;
            if (platform.files.RemoveFile(
                    CachedFilePath(state.gameFolder, state.game.layout, entry.guid), why))
                return true;
            failures.Report(text, CauseOf(why));
            return false;
        });
    failures.Finish();
    return tally;
}
