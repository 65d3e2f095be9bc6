#include "commands/move_to_folders.h"

#include <vector>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/entry_removal.h"

namespace {

void ReportFailedMove(Platform& platform, const CacheEntry& entry) {
    platform.ui.ShowMessage("Move of " + entry.fileName + " failed.", nullptr, BoxStyle::Ok);
}

}  // namespace

void MoveToFolders(CacheState& state, Platform& platform) {
    // Nothing loaded: no game folder, so no path to build and no index to write.
    if (!state.loaded()) return;
    WaitCursor wait(platform.ui);
    if (!IndexCanBeRewritten(state, platform)) return;
    std::vector<int> moved;
    // Removal waits for the end of the loop, so that row j and entry j stay the same entry.
    for (int j = 0; j < state.table.count(); ++j) {
        if (platform.list.GetSel(j) <= 0) continue;
        const CacheEntry& entry = state.table.entry(j);
        const std::string_view folder = FolderForPackage(entry.fileName);
        if (folder == kNoFolder) {
            platform.ui.ShowMessage("No known directory for file " + entry.fileName, nullptr,
                                    BoxStyle::Ok);
            continue;
        }
        const bool usable = IsUsableAsFileName(entry.fileName) && IsUsableInPath(entry.guid);
        if (!usable) {
            ReportFailedMove(platform, entry);
            continue;
        }
        const std::string from = CachedFilePath(state.gameFolder, entry.guid);
        const std::string to = DestinationPath(state.gameFolder, folder, entry.fileName);
        // A failed move leaves the cached file and any file already at the destination as
        // they were, and nothing of a copy it began.
        if (platform.files.MoveNoReplace(from, to)) {
            moved.push_back(j);
            continue;
        }
        ReportFailedMove(platform, entry);
    }
    RemoveEntriesAndRewriteIndex(state, platform, moved);
}
