#include "commands/move_to_folders.h"

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"

namespace {

void ReportFailedMove(Platform& platform, const CacheEntry& entry) {
    platform.ui.ShowMessage("Move of " + entry.fileName + " failed.", nullptr, BoxStyle::Ok);
}

}  // namespace

void MoveToFolders(CacheState& state, Platform& platform, const RemovalPacing& pacing) {
    // Nothing loaded: no game folder, so no path to build and no index to write.
    if (!state.loaded()) return;
    WaitCursor wait(platform.ui);
    RunRemoval(state, platform, "Moving To Folders", pacing, [&](const CacheEntry& entry) {
        const std::string_view folder = FolderForPackage(entry.fileName);
        if (folder == kNoFolder) {
            platform.ui.ShowMessage("No known directory for file " + entry.fileName, nullptr,
                                    BoxStyle::Ok);
            return false;
        }
        if (!IsUsableAsFileName(entry.fileName) || !IsUsableInPath(entry.guid)) {
            ReportFailedMove(platform, entry);
            return false;
        }
        // A failed move leaves the cached file and any file already at the destination as
        // they were, and nothing of a copy it began.
        if (platform.files.MoveNoReplace(CachedFilePath(state.gameFolder, entry.guid),
                                         DestinationPath(state.gameFolder, folder, entry.fileName)))
            return true;
        ReportFailedMove(platform, entry);
        return false;
    });
}
