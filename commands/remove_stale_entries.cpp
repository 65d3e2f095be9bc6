#include "commands/remove_stale_entries.h"

#include <vector>

#include "cache/cache_key.h"
#include "cache/cache_paths.h"
#include "commands/entry_removal.h"
#include "util/count_text.h"

namespace {

constexpr char kCaption[] = "Remove Stale Entries";

// Entries the game wrote (a key of its shape and a file name) whose cached file is not there
// (a file held open by another program is there). Notes and stray text in the section read
// as entries too, but name no cached file: they stay.
std::vector<int> StaleEntries(const CacheState& state, FileSystem& files) {
    std::vector<int> stale;
    for (int i = 0; i < state.table.count(); ++i) {
        const CacheEntry& entry = state.table.entry(i);
        if (IsGameWrittenKey(entry.guid) && !entry.fileName.empty() &&
            !files.FileExists(CachedFilePath(state.gameFolder, entry.guid)))
            stale.push_back(i);
    }
    return stale;
}

}  // namespace

std::string StaleEntriesQuestion(int stale) {
    return CountText(static_cast<uint64_t>(stale), "entry", "entries") + " of cache.ini " +
           (stale == 1 ? "has" : "have") +
           " no cached file in the Cache folder: the game deletes cached files it has not used "
           "for some days and keeps their lines.\nRemove " +
           (stale == 1 ? "this line" : "these lines") + " from cache.ini? No other line changes.";
}

StaleRemoval RemoveStaleEntries(CacheState& state, Platform& platform) {
    StaleRemoval result;
    if (!state.loaded()) {
        platform.ui.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
        return result;
    }
    WaitCursor wait(platform.ui);
    result.found = static_cast<int>(StaleEntries(state, platform.files).size());
    if (result.found == 0) {
        platform.ui.ShowMessage("Every entry of cache.ini has its cached file: none is stale.",
                                kCaption, BoxStyle::Ok);
        result.done = true;
        return result;
    }
    if (platform.ui.ShowMessage(StaleEntriesQuestion(result.found), kCaption, BoxStyle::OkCancel) !=
        kIdOk)
        return result;
    if (!IndexCanBeRewritten(state, platform)) return result;
    // Looked at again: the game may have downloaded one of them while the box was up.
    const std::vector<int> stale = StaleEntries(state, platform.files);
    result.removed = static_cast<int>(stale.size());
    result.done = RemoveEntriesAndRewriteIndex(state, platform, stale).written;
    return result;
}
