#include "commands/move_to_folders.h"

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/failure_boxes.h"

namespace {

std::string FailedMove(const CacheEntry& entry) {
    return "Move of " + entry.fileName + " failed.";
}

}  // namespace

void MoveToFolders(CacheState& state, Platform& platform, const RemovalPacing& pacing) {
    // Nothing loaded: no game folder, so no path to build and no index to write.
    if (!state.loaded()) return;
    WaitCursor wait(platform.ui);
    FailureBoxes failures(platform.ui, "move");
    RunRemoval(state, platform, "Moving To Folders", pacing, [&](const CacheEntry& entry) {
        const std::string_view folder =
            state.game.layout.classifier.FolderForPackage(entry.fileName);
        if (folder == kNoFolder) {
            failures.Report("No known directory for file " + entry.fileName,
                            "no known folder for its kind");
            return false;
        }
        if (!IsUsableAsFileName(entry.fileName) || !IsUsableInPath(entry.guid)) {
            failures.Report(FailedMove(entry), "a name that cannot be used");
            return false;
        }
        // A failed move leaves the cached file and any file already at the destination as
        // they were, and nothing of a copy it began.
        FileFailure why = FileFailure::None;
        const std::string destination = DestinationPath(state.gameFolder, folder, entry.fileName);
        if (platform.files.MoveNoReplace(
                CachedFilePath(state.gameFolder, state.game.layout, entry.guid), destination, why))
            return true;
        // A game folder that lacks one of its folders (a new ~/.ut2004) fails every move of
        // that kind: the cause names it.
        failures.Report(FailedMove(entry),
                        why == FileFailure::FolderMissing
                            ? "the folder " + FolderOf(destination) + " is missing"
                            : CauseOf(why));
        return false;
    });
    failures.Finish();
}
