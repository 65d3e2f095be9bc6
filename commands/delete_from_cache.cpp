#include "commands/delete_from_cache.h"

#include "cache/cache_paths.h"
#include "commands/failure_boxes.h"
#include "packages/package_dependencies.h"

namespace {

// The selected packages that packages staying need, unselected when they are to be kept: by the
// guard's answer, or the user's. False when the user cancelled the delete.
bool KeepWhatIsNeeded(CacheState& state, Platform& platform, const NeededGuard& guard,
                      RemovalTally& tally) {
    const CacheTable& table = state.table;
    std::vector<bool> deleting(static_cast<size_t>(table.count()), false);
    bool any = false;
    for (int i = 0; i < table.count(); ++i)
        any |= deleting[static_cast<size_t>(i)] = platform.list.GetSel(i) > 0;
    if (!any) return true;
    const GameFiles game{platform.files, guard.inspector, state.gameFolder, state.game.layout,
                         table};
    const std::vector<NeededDeletion> needed = DeletionsKeptPackagesNeed(game, deleting);
    if (needed.empty()) return true;
    const std::string text = NeededDeletionsText(table, needed);
    bool keep = guard.answer == NeededGuard::Answer::Keep;
    if (guard.answer == NeededGuard::Answer::Ask) {
        const bool one = needed.size() == 1;
        const int answer = platform.ui.ShowMessage(
            std::string(one ? "A package that stays needs this one, which no installed copy "
                              "stands in for:"
                            : "Packages that stay need these, which no installed copies stand "
                              "in for:") +
                "\n\n" + text + "\nDelete " + (one ? "it" : "them") + " anyway? Yes deletes " +
                (one ? "it" : "them") + " too; No keeps " + (one ? "it" : "them") +
                " in the cache and deletes the others.",
            "Delete From Cache", BoxStyle::YesNoCancel);
        if (answer == kIdCancel) return false;
        keep = answer == kIdNo;
    }
    if (!keep) return true;
    for (const NeededDeletion& deletion : needed) {
        platform.list.SetSel(false, deletion.entry);
        tally.keptAsNeeded.push_back(table.entry(deletion.entry).fileName);
    }
    tally.keptAsNeededText = text;
    return true;
}

}  // namespace

RemovalTally DeleteFromCache(CacheState& state, Platform& platform, const RemovalPacing& pacing,
                             const NeededGuard* guard) {
    // Nothing loaded: no game folder, so nothing to delete and no index to write.
    if (!state.loaded()) return {};
    WaitCursor wait(platform.ui);
    if (platform.ui.ShowMessage("Really Delete From Cache?", "Are you sure?", BoxStyle::OkCancel) !=
        kIdOk)
        return {};
    RemovalTally kept;
    if (guard && !KeepWhatIsNeeded(state, platform, *guard, kept)) return {};
    FailureBoxes failures(platform.ui, "deletion");
    RemovalTally tally =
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
    tally.selected += kept.keptAsNeeded.size();
    tally.keptAsNeeded = std::move(kept.keptAsNeeded);
    tally.keptAsNeededText = std::move(kept.keptAsNeededText);
    return tally;
}
