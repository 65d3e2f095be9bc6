#include "commands/entry_removal.h"

#include <deque>
#include <map>
#include <utility>

#include "cache/cache_index_reader.h"
#include "cache/cache_index_writer.h"
#include "cache/cache_paths.h"
#include "platform/file_error.h"
#include "platform/line_reader.h"
#include "platform/memory_file.h"

namespace {

using EntryKey = std::pair<std::string, std::string>;

EntryKey KeyOf(const CacheEntry& entry) {
    return {entry.guid, entry.fileName};
}

CacheTable ParseIndex(std::string bytes) {
    MemoryFile file(std::move(bytes));
    LineReader reader(file);
    CacheTable table;
    // The rewrite keeps entries only, so lines it would drop need no word here.
    ReadCacheIndex(reader, table, nullptr, nullptr);
    return table;
}

// The entries of `current`, in its order, less one occurrence of each removed entry.
CacheTable WithoutRemoved(const CacheTable& current, const std::vector<CacheEntry>& removed) {
    std::map<EntryKey, int> toRemove;
    for (const CacheEntry& entry : removed) ++toRemove[KeyOf(entry)];
    CacheTable kept;
    for (const CacheEntry& entry : current.entries()) {
        const auto it = toRemove.find(KeyOf(entry));
        if (it != toRemove.end() && it->second > 0) {
            --it->second;
            continue;
        }
        kept.AddEntry(entry.guid, entry.fileName);
    }
    return kept;
}

// Puts `table` in place of the state's table and shows it in the list. A row keeps its
// selection when its entry was listed and selected before, matched in order among equal
// entries; rows of entries the other program added come unselected.
void ShowMergedTable(CacheState& state, ListBox& list, CacheTable table) {
    std::map<EntryKey, std::deque<bool>> selection;
    for (int i = 0; i < state.table.count(); ++i)
        selection[KeyOf(state.table.entry(i))].push_back(list.GetSel(i) > 0);
    std::vector<bool> selected(static_cast<size_t>(table.count()), false);
    for (int i = 0; i < table.count(); ++i) {
        const auto it = selection.find(KeyOf(table.entry(i)));
        if (it == selection.end() || it->second.empty()) continue;
        selected[static_cast<size_t>(i)] = it->second.front();
        it->second.pop_front();
    }

    state.table = std::move(table);
    ListUpdate update(list, static_cast<size_t>(state.table.count()));
    list.DeleteAll();
    for (const CacheEntry& entry : state.table.entries()) list.AddString(entry.fileName);
    for (size_t i = 0; i < selected.size(); ++i) {
        if (!selected[i]) continue;
        size_t last = i;
        while (last + 1 < selected.size() && selected[last + 1]) ++last;
        list.SetSelRange(true, static_cast<int>(i), static_cast<int>(last));
        i = last;
    }
}

}  // namespace

void RemoveEntriesAndRewriteIndex(CacheState& state, Platform& platform,
                                  const std::vector<int>& ascendingIndices) {
    for (int i : ascendingIndices) state.unwrittenRemovals.push_back(state.table.entry(i));
    // Row i shows entry i before and after, so both drop the same indices.
    platform.list.DeleteRows(ascendingIndices);
    state.table.RemoveEntriesAt(ascendingIndices);

    const std::string indexPath = IndexPathFor(state.gameFolder);
    std::string bytes;
    const IndexFingerprint onDisk = ReadWholeIndex(platform.files, indexPath, bytes);
    using Kind = IndexFingerprint::Kind;
    const bool vanished = onDisk.kind == Kind::Absent && state.indexOnDisk.kind != Kind::Absent;
    if (onDisk.kind == Kind::Unreadable || vanished) {
        // Writing now could drop entries that another program added: leave the file alone.
        platform.ui.ShowMessage("The cache index could not be read again before rewriting it:\n" +
                                    indexPath +
                                    "\nIt may have been removed, or be locked by another "
                                    "program. The index on disk was left as it was.",
                                nullptr, BoxStyle::Error);
        return;
    }
    if (onDisk != state.indexOnDisk) {
        ShowMergedTable(state, platform.list,
                        WithoutRemoved(ParseIndex(std::move(bytes)), state.unwrittenRemovals));
        state.indexOnDisk = onDisk;
    }

    try {
        state.indexOnDisk = WriteCacheIndex(platform.files, state.gameFolder, state.table);
        state.unwrittenRemovals.clear();
    } catch (const FileError& e) {
        platform.ui.ShowMessage(e.what(), nullptr, BoxStyle::Error);
    } catch (const IndexPlacementError& e) {
        platform.ui.ShowMessage(e.what(), nullptr, BoxStyle::Error);
    }
}
