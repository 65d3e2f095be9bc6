#include "commands/remove_stale_entries.h"

#include <vector>

#include "cache/cache_key.h"
#include "cache/cache_paths.h"
#include "commands/entry_removal.h"
#include "commands/failure_boxes.h"
#include "game/purge_setting.h"
#include "packages/leftover_downloads.h"
#include "packages/package_survey.h"
#include "packages/survey_report.h"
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
            !files.FileExists(CachedFilePath(state.gameFolder, state.game.layout, entry.guid)))
            stale.push_back(i);
    }
    return stale;
}

// The downloads the game left in the Cache folder, by name, with their sizes: only what is
// surely one (CacheTmpFiles); every other file there stays.
struct Leftover {
    std::string path;
    uint64_t size = 0;
    std::string what;  // what CacheTmpFile says it holds
};

std::vector<Leftover> LeftoverDownloads(const CacheState& state, Platform& platform,
                                        FileInspector& inspector) {
    std::vector<Leftover> found;
    const std::string cache = state.gameFolder + state.game.layout.cacheFolder;
    for (const CacheTmpFile& file : CacheTmpFiles(platform.files, inspector, cache, SecondsNow()))
        if (file.download) found.push_back({file.path, file.size.value_or(0), file.what});
    return found;
}

uint64_t BytesOf(const std::vector<Leftover>& leftovers) {
    uint64_t bytes = 0;
    for (const Leftover& leftover : leftovers) bytes += leftover.size;
    return bytes;
}

}  // namespace

std::string StaleEntriesQuestion(const StaleFacts& facts) {
    const int stale = facts.stale;
    const size_t leftovers = facts.leftovers.size();
    std::string text;
    if (stale > 0) {
        text = CountText(static_cast<uint64_t>(stale), "entry", "entries") + " of cache.ini " +
               (stale == 1 ? "has" : "have") + " no cached file in the Cache folder";
        if (facts.purgeDays && *facts.purgeDays > 0)
            text += ": the game deletes cached files it has not used for " +
                    CountText(static_cast<uint64_t>(*facts.purgeDays), "day", "days") +
                    " (PurgeCacheDays) and keeps " + (stale == 1 ? "its line." : "their lines.");
        else if (facts.purgeDays)
            text += ". The game keeps its cached files (PurgeCacheDays=0): " +
                    std::string(stale == 1 ? "this one was" : "these were") +
                    " removed by hand or by another program.";
        else
            text += ".";
    }
    if (leftovers > 0) {
        text += std::string(text.empty() ? "" : "\n") +
                (leftovers == 1 ? std::string("1 download (")
                                : std::to_string(leftovers) + " downloads (") +
                SizeText(facts.leftoverBytes) + ") " + (leftovers == 1 ? "was" : "were") +
                " left in the Cache folder by the game as " +
                (leftovers == 1 ? "a .tmp file" : ".tmp files") +
                ", the compressed form it received:";
        constexpr size_t kNamed = 10;
        for (size_t i = 0; i < leftovers && i < kNamed; ++i) text += "\n- " + facts.leftovers[i];
        if (leftovers > kNamed) text += "\n- and " + std::to_string(leftovers - kNamed) + " more";
    }
    std::string ask = "\nRemove ";
    if (stale > 0) ask += stale == 1 ? "this line from cache.ini" : "these lines from cache.ini";
    if (stale > 0 && leftovers > 0) ask += " and ";
    if (leftovers > 0) ask += leftovers == 1 ? "this file" : "these files";
    return text + ask + "?" + (stale > 0 ? " No other line changes." : "");
}

std::string StaleRemovalDone(const StaleRemoval& removal) {
    std::string text;
    if (removal.removed > 0)
        text = "Removed " +
               CountText(static_cast<uint64_t>(removal.removed), "stale line", "stale lines") +
               " from cache.ini";
    if (removal.leftoversRemoved > 0)
        text += std::string(text.empty() ? "Removed " : " and ") +
                CountText(static_cast<uint64_t>(removal.leftoversRemoved), "leftover download",
                          "leftover downloads") +
                " (" + SizeText(removal.freed) + ")";
    return text.empty() ? std::string("Nothing was removed.") : text + ".";
}

StaleRemoval RemoveStaleEntries(CacheState& state, Platform& platform, FileInspector& inspector,
                                bool closingBox) {
    StaleRemoval result;
    if (!state.loaded()) {
        platform.ui.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
        return result;
    }
    WaitCursor wait(platform.ui);
    result.found = static_cast<int>(StaleEntries(state, platform.files).size());
    const std::vector<Leftover> leftovers = LeftoverDownloads(state, platform, inspector);
    result.leftovers = static_cast<int>(leftovers.size());
    if (result.found == 0 && result.leftovers == 0) {
        platform.ui.ShowMessage("Every entry of cache.ini has its cached file: none is stale.",
                                kCaption, BoxStyle::Ok);
        result.done = true;
        return result;
    }
    StaleFacts facts;
    facts.stale = result.found;
    facts.purgeDays = ReadPurgeCacheDays(platform.files, state.game.ini);
    for (const Leftover& leftover : leftovers) facts.leftovers.push_back(leftover.what);
    facts.leftoverBytes = BytesOf(leftovers);
    if (platform.ui.ShowMessage(StaleEntriesQuestion(facts), kCaption, BoxStyle::YesNo) != kIdOk)
        return result;
    // While the game holds the index it may be receiving a download: nothing goes.
    if (!IndexCanBeRewritten(state, platform)) return result;
    for (const Leftover& leftover : leftovers) {
        FileFailure why = FileFailure::None;
        if (platform.files.RemoveFile(leftover.path, why)) {
            ++result.leftoversRemoved;
            result.freed += leftover.size;
        } else if (why != FileFailure::Missing) {
            ++result.leftoversFailed;
            platform.ui.ShowFailure(
                "The leftover download " + leftover.path + " could not be removed.", CauseOf(why));
        }
    }
    // Looked at again: the game may have downloaded one of them while the box was up.
    const std::vector<int> stale = StaleEntries(state, platform.files);
    result.removed = static_cast<int>(stale.size());
    // Nothing to take out: the index stays as it is, not written again.
    result.done = stale.empty() || RemoveEntriesAndRewriteIndex(state, platform, stale).written;
    if (closingBox && (result.done || result.leftoversRemoved > 0))
        platform.ui.ShowMessage(StaleRemovalDone(result), kCaption, BoxStyle::Ok);
    return result;
}
