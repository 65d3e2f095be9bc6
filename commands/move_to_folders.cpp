#include "commands/move_to_folders.h"

#include <memory>
#include <unordered_map>
#include <vector>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/cached_versions.h"
#include "commands/failure_boxes.h"
#include "files/first_bytes.h"
#include "platform/file_error.h"

namespace {

const std::vector<std::string> kNoFolders;

std::string FailedMove(const CacheEntry& entry) {
    return "Move of " + entry.fileName + " failed.";
}

// True when the file at `installed` is the cached file's copy byte for byte, and not the cached
// file itself (a link to it, which must stay the only copy).
bool IsWholeCopyOf(FileSystem& files, const std::string& installed, const std::string& cached) {
    try {
        const std::unique_ptr<ReadableFile> there = files.OpenForReading(installed);
        const std::unique_ptr<ReadableFile> mine = files.OpenForReading(cached);
        if (!there || !mine) return false;
        const std::optional<uint64_t> size = there->Size();
        if (!size || size != mine->Size()) return false;
        const auto a = there->FileIdentity(), b = mine->FileIdentity();
        if (a && b && *a == *b) return false;
        return SameBytes(*there, *mine);
    } catch (const FileError&) {
        return false;
    }
}

// The box that names the versions left in the cache beside the one moved.
std::string LeftOutText(const std::vector<std::pair<CacheEntry, std::string>>& leftOut) {
    constexpr size_t kNamed = 10;
    const size_t n = leftOut.size();
    std::string text = std::to_string(n) + (n == 1 ? " other version" : " other versions") +
                       " of a name stayed in the cache: a folder holds one version of a name, "
                       "and the one moved is the one Select Not Installed takes (the most "
                       "generations, else the latest).";
    for (size_t i = 0; i < n && i < kNamed; ++i)
        text += "\n" + leftOut[i].first.fileName + ": " + leftOut[i].first.guid +
                " stayed beside " + leftOut[i].second;
    if (n > kNamed) text += "\n... and " + std::to_string(n - kNamed) + " more";
    return text;
}

}  // namespace

RemovalTally MoveToFolders(CacheState& state, Platform& platform, const RemovalPacing& pacing) {
    // Nothing loaded: no game folder, so no path to build and no index to write.
    if (!state.loaded()) return {};
    WaitCursor wait(platform.ui);
    FailureBoxes failures(platform.ui, "move");

    // Of several versions of a name selected, only the one Select Not Installed takes goes.
    std::vector<CacheEntry> selected;
    for (int j = 0; j < state.table.count(); ++j)
        if (platform.list.GetSel(j) > 0) selected.push_back(state.table.entry(j));
    const std::vector<std::optional<std::string>> leftFor =
        OtherVersionsLeftOut(platform.files, state.gameFolder, state.game.layout, selected);
    std::unordered_map<std::string, std::string>
        taken;  // by EntryLineKey, the version moved instead
    for (size_t i = 0; i < selected.size(); ++i)
        if (leftFor[i]) taken.emplace(EntryLineKey(selected[i]), *leftFor[i]);
    std::vector<std::pair<CacheEntry, std::string>> leftOut;

    RemovalTally tally =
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
            if (const auto other = taken.find(EntryLineKey(entry)); other != taken.end()) {
                leftOut.emplace_back(entry, other->second);
                return false;
            }
            const std::string cached =
                CachedFilePath(state.gameFolder, state.game.layout, entry.guid);
            // A package cut short would stand in the game's folder as if whole.
            if (const std::optional<std::string> damage =
                    DamageOfCachedFile(platform.files, cached)) {
                failures.Report(FailedMove(entry) + " The cached package " + *damage +
                                    "; it stays in the cache.",
                                "a damaged package");
                return false;
            }
            // A failed move leaves the cached file and any file already at the destination as
            // they were, and nothing of a copy it began.
            FileFailure why = FileFailure::None;
            std::string destination = DestinationPath(state.gameFolder, folder, entry.fileName);
            // A copy in a further folder where the game looks is installed already: a second
            // would be a second version for the game to choose between.
            const std::vector<std::string>& further =
                state.game.layout.classifier.AlsoInFolders(entry.fileName);
            if (!further.empty() && platform.files.FileExists(destination))
                why = FileFailure::Exists;
            for (const std::string& more : why == FileFailure::None ? further : kNoFolders) {
                const std::string there = DestinationPath(state.gameFolder, more, entry.fileName);
                if (!platform.files.FileExists(there)) continue;
                destination = there;
                why = FileFailure::Exists;
                break;
            }
            if (why == FileFailure::None && platform.files.MoveNoReplace(cached, destination, why))
                return true;
            // The copy landed and the move was cut off before the cached file went.
            if (why == FileFailure::Exists && IsWholeCopyOf(platform.files, destination, cached)) {
                FileFailure removal = FileFailure::None;
                if (platform.files.RemoveFile(cached, removal)) return true;
                why = removal;
            }
            // A game folder that lacks one of its folders (a new ~/.ut2004) fails every move of
            // that kind: the cause names it.
            failures.Report(FailedMove(entry),
                            why == FileFailure::FolderMissing
                                ? "the folder " + FolderOf(destination) + " is missing"
                                : CauseOf(why));
            return false;
        });
    failures.Finish();
    tally.leftOut = leftOut.size();
    if (!leftOut.empty()) platform.ui.ShowMessage(LeftOutText(leftOut), nullptr, BoxStyle::Ok);
    return tally;
}
