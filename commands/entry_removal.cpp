#include "commands/entry_removal.h"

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

// The entries of `current`, in its order, less one occurrence of each removed entry.
CacheTable WithoutRemoved(const CacheTable& current, const std::vector<CacheEntry>& removed) {
    EntryOccurrences toRemove(removed);
    CacheTable kept;
    for (const CacheEntry& entry : current.entries())
        if (toRemove.Claim(entry) < 0) kept.AddEntry(entry.guid, entry.fileName);
    return kept;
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

}  // namespace

std::string IndexInUseMessage(const std::string& indexPath) {
    return "The cache index is in use by another program, most likely the game:\n" + indexPath +
           "\nQuit the game and try again. Nothing was moved or deleted.";
}

bool IndexCanBeRewritten(const CacheState& state, Platform& platform) {
    const std::string indexPath = IndexPathFor(state.gameFolder);
    if (state.kept.encoding == IndexEncoding::Unknown) {
        platform.ui.ShowMessage(
            UnknownEncodingMessage(indexPath) + " Nothing was moved or deleted.", nullptr,
            BoxStyle::Error);
        return false;
    }
    // A missing index is written anew; one that cannot be opened alone cannot be replaced.
    if (platform.files.FileExists(indexPath) && !platform.files.ProbeExclusive(indexPath)) {
        platform.ui.ShowMessage(IndexInUseMessage(indexPath), nullptr, BoxStyle::Error);
        return false;
    }
    return true;
}

void RemoveEntriesAndRewriteIndex(CacheState& state, Platform& platform,
                                  const std::vector<int>& ascendingIndices) {
    for (int i : ascendingIndices) state.unwrittenRemovals.push_back(state.table.entry(i));
    // Row i shows entry i before and after, so both drop the same indices.
    platform.list.DeleteRows(ascendingIndices);
    state.table.RemoveEntriesAt(ascendingIndices);

    const std::string indexPath = IndexPathFor(state.gameFolder);
    const IndexFingerprint onDisk = FingerprintIndexFile(platform.files, indexPath);
    using Kind = IndexFingerprint::Kind;
    const bool vanished = onDisk.kind == Kind::Absent && state.indexOnDisk.kind != Kind::Absent;
    // Writing now could drop entries that another program added: leave the file alone.
    if (onDisk.kind == Kind::Unreadable || vanished)
        return ReportUnreadable(platform.ui, indexPath);
    // The file being replaced is the base of the rewrite. Only when it is exactly what the
    // table and kept lines were read from or last written as, do they stand for it; otherwise
    // (changed since, or the index came from a backup copy) it is read a second time, and
    // should it change again in between, that read is what the next rewrite compares with.
    const bool tableIsBase =
        onDisk.kind == Kind::Absent || (state.tableIsIndexOnDisk && onDisk == state.indexOnDisk);
    if (!tableIsBase) {
        CacheTable current;
        IndexKeptLines kept;
        IndexFingerprint read;
        if (!ReadIndexEntries(platform, indexPath, current, kept, read))
            return ReportUnreadable(platform.ui, indexPath);
        ShowMergedTable(state, platform.list, WithoutRemoved(current, state.unwrittenRemovals));
        state.kept = std::move(kept);
        state.indexOnDisk = read;
        state.tableIsIndexOnDisk = true;
    }

    try {
        state.indexOnDisk = WriteCacheIndex(platform.files, platform.codePage, state.gameFolder,
                                            state.table, state.kept);
        state.tableIsIndexOnDisk = true;
        state.unwrittenRemovals.clear();
    } catch (const std::exception& e) {
        // FileError, IndexPlacementError, IndexTextError, or no memory for the new bytes.
        platform.ui.ShowMessage(e.what(), nullptr, BoxStyle::Error);
    }
}
