#include "commands/entry_removal.h"

#include <optional>
#include <utility>

#include "cache/cache_index_writer.h"
#include "cache/cache_paths.h"
#include "cache/entry_occurrences.h"
#include "platform/file_error.h"

namespace {

// The entries and kept lines of the index file at `path` and the fingerprint of what was
// read; false when it cannot be opened or read.
bool ReadIndexEntries(Platform& platform, const std::string& path, CacheTable& table,
                      IndexKeptLines& kept, IndexFingerprint& fingerprint) {
    std::unique_ptr<ReadableFile> file = platform.files.OpenForReading(path);
    if (!file) return false;
    try {
        // The unusable lines were shown when the index was loaded; the rewrite keeps them.
        fingerprint =
            ReadCacheIndexFingerprinted(*file, platform.codePage, table, kept, nullptr, nullptr);
        return true;
    } catch (const FileError&) {
        return false;
    }
}

void ReportUnreadable(UserInterface& ui, const std::string& indexPath) {
    ui.ShowMessage("The cache index could not be read again before rewriting it:\n" + indexPath +
                       "\nIt may have been removed, or be locked by another program. The index "
                       "on disk was left as it was.",
                   nullptr, BoxStyle::Error);
}

// Takes one occurrence of each removed entry out of `current` and its file's lines.
void TakeOutRemoved(CacheTable& current, IndexKeptLines& lines,
                    const std::vector<CacheEntry>& removed) {
    EntryOccurrences toRemove(removed);
    std::vector<int> indices;
    for (int i = 0; i < current.count(); ++i)
        if (toRemove.Claim(current.entry(i)) >= 0) indices.push_back(i);
    current.RemoveEntriesAt(indices);
    lines.TakeOutEntries(indices);
}

// Puts `table` in place of the state's table and shows it in the list. A row keeps its
// selection when its entry was listed and selected before, matched in order among equal
// entries; rows of entries the other program added come unselected.
void ShowMergedTable(CacheState& state, ListBox& list, CacheTable table) {
    std::vector<bool> selected(static_cast<size_t>(table.count()), false);
    // The rows up to the first difference keep their places, as after the game appended
    // entries; only the rest need looking up.
    const std::vector<CacheEntry>& before = state.table.entries();
    const std::vector<CacheEntry>& after = table.entries();
    size_t same = 0;
    while (same < before.size() && same < after.size() && before[same] == after[same]) {
        selected[same] = list.GetSel(static_cast<int>(same)) > 0;
        ++same;
    }
    if (same < after.size()) {
        EntryOccurrences listed(before, same);
        for (size_t i = same; i < after.size(); ++i) {
            const int row = listed.Claim(after[i]);
            if (row >= 0) selected[i] = list.GetSel(row) > 0;
        }
    }

    state.table = std::move(table);
    ListUpdate update(list, static_cast<size_t>(state.table.count()));
    list.DeleteAll();
    for (const CacheEntry& entry : state.table.entries()) list.AddString(entry.fileName);
    SetSelection(list, selected);
}

// What the rewrite writes when the table does not stand for the file: the file's own entries
// and kept lines less what was removed, and what was read.
struct MergedIndex {
    CacheTable table;
    IndexKeptLines kept;
    IndexFingerprint read;
};

// How often the file may change under the rewrite before it gives up: the game writes the
// index once per download, so a second try nearly always lands.
constexpr int kRewriteTries = 4;

}  // namespace

std::string IndexInUseMessage(const std::string& indexPath) {
    return "The cache index is in use by another program, most likely the game:\n" + indexPath +
           "\nQuit the game and try again. Nothing was moved or deleted.";
}

bool IndexCanBeRewritten(const CacheState& state, Platform& platform) {
    const std::string indexPath = IndexPathFor(state.gameFolder, state.game.layout);
    if (state.kept.encoding == IndexEncoding::Unknown) {
        platform.ui.ShowMessage(
            UnknownEncodingMessage(indexPath) + " Nothing was moved or deleted.", nullptr,
            BoxStyle::Error);
        return false;
    }
    // A missing index is written anew; one that the game writes or holds cannot be replaced. One
    // that another program only reads (a list of it) can.
    if (platform.files.FileExists(indexPath) && platform.files.HeldAgainstReplacing(indexPath)) {
        platform.ui.ShowMessage(IndexInUseMessage(indexPath), nullptr, BoxStyle::Error);
        return false;
    }
    const ReplaceObstacle obstacle = platform.files.ObstacleToReplacing(indexPath);
    if (obstacle != ReplaceObstacle::None) {
        platform.ui.ShowMessage(
            UnreplaceableIndexMessage(indexPath, obstacle, platform.files.OwnerOf(indexPath)),
            nullptr, BoxStyle::Error);
        return false;
    }
    return true;
}

std::string UnreplaceableIndexMessage(const std::string& indexPath, ReplaceObstacle obstacle,
                                      const std::string& owner) {
    std::string why;
    switch (obstacle) {
        case ReplaceObstacle::ReadOnly:
            why = "It is read-only.";
            break;
        case ReplaceObstacle::Link:
            why =
                "It is a symbolic link, and the new index would take the link's place. "
                "Open the file it leads to instead.";
            break;
        case ReplaceObstacle::NotAFile:
            why = "It is no file.";
            break;
        case ReplaceObstacle::FolderReadOnly:
            why = "Its folder cannot be written (no permission, or a read-only drive).";
            break;
        case ReplaceObstacle::OtherOwner:
            why = "It belongs to the user " +
                  (owner.empty() ? std::string("who runs the game") : owner) +
                  ", and a new index written by you would belong to you: the game, run as " +
                  (owner.empty() ? std::string("that user") : owner) +
                  ", could no longer write it. Run this as that user, or as root, which gives "
                  "the new index back to its owner.";
            break;
        case ReplaceObstacle::Immutable:
            why = "It is marked immutable or append-only (chattr +i or +a); lsattr shows it.";
            break;
        case ReplaceObstacle::MountPoint:
            why = "Another file is mounted over it, which a new file cannot take the place of.";
            break;
        case ReplaceObstacle::StickyFolder:
            why =
                "Its folder is sticky, as /tmp is, and neither the index nor the folder is "
                "yours: only its owner" +
                (owner.empty() ? std::string() : " (" + owner + ")") + " or root may replace it.";
            break;
        case ReplaceObstacle::None:
            break;
    }
    return "The cache index cannot be rewritten:\n" + indexPath + "\n" + why +
           " Nothing was moved or deleted.";
}

RewriteResult RemoveEntriesAndRewriteIndex(CacheState& state, Platform& platform,
                                           const std::vector<int>& ascendingIndices) {
    for (int i : ascendingIndices) state.unwrittenRemovals.push_back(state.table.entry(i));
    // Row i shows entry i before and after, so both drop the same indices.
    platform.list.DeleteRows(ascendingIndices);
    state.table.RemoveEntriesAt(ascendingIndices);
    state.kept.TakeOutEntries(ascendingIndices);

    const std::string indexPath = IndexPathFor(state.gameFolder, state.game.layout);
    using Kind = IndexFingerprint::Kind;
    for (int attempt = 0; attempt < kRewriteTries; ++attempt) {
        const IndexFingerprint onDisk = FingerprintIndexFile(platform.files, indexPath);
        const bool vanished = onDisk.kind == Kind::Absent && state.indexOnDisk.kind != Kind::Absent;
        // Writing now could drop entries that another program added: leave the file alone.
        if (onDisk.kind == Kind::Unreadable || vanished) {
            ReportUnreadable(platform.ui, indexPath);
            return {};
        }
        // The file being replaced is the base of the rewrite. Only when it is exactly what the
        // table and kept lines were read from or last written as, do they stand for it;
        // otherwise (changed since, or the index came from a backup copy) it is read again.
        const bool tableIsBase = onDisk.kind == Kind::Absent ||
                                 (state.tableIsIndexOnDisk && onDisk == state.indexOnDisk);
        std::optional<MergedIndex> merged;
        if (!tableIsBase) {
            merged.emplace();
            if (!ReadIndexEntries(platform, indexPath, merged->table, merged->kept, merged->read)) {
                ReportUnreadable(platform.ui, indexPath);
                return {};
            }
            TakeOutRemoved(merged->table, merged->kept, state.unwrittenRemovals);
        }
        const IndexFingerprint base = merged ? merged->read : onDisk;
        // Once the list and the table show the merge, they are the file's own as read.
        auto showMerge = [&] {
            if (!merged) return;
            ShowMergedTable(state, platform.list, std::move(merged->table));
            state.kept = std::move(merged->kept);
            state.indexOnDisk = merged->read;
            state.tableIsIndexOnDisk = true;
        };
        try {
            // The list is refilled after the write, so that between the last look at the file
            // and its replace there is only the write itself.
            WrittenIndex written = WriteCacheIndex(
                platform.files, platform.codePage, state.gameFolder, state.game.layout,
                merged ? merged->table : state.table, merged ? merged->kept : state.kept,
                [&] { return FingerprintIndexFile(platform.files, indexPath) == base; });
            const bool wasMerged = merged.has_value();
            showMerge();
            state.kept = std::move(written.lines);
            state.indexOnDisk = written.fingerprint;
            state.tableIsIndexOnDisk = true;
            state.unwrittenRemovals.clear();
            return {true, wasMerged};
        } catch (const IndexChangedError&) {
            continue;  // read again what the other program wrote, and merge anew
        } catch (const std::exception& e) {
            // FileError, IndexPlacementError, IndexTextError, IndexEncodingError, or no memory.
            const bool wasMerged = merged.has_value();
            showMerge();
            platform.ui.ShowMessage(e.what(), nullptr, BoxStyle::Error);
            return {false, wasMerged};
        }
    }
    platform.ui.ShowMessage(IndexChangedError(indexPath).what(), nullptr, BoxStyle::Error);
    return {};
}
