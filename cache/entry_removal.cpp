#include "cache/entry_removal.h"

#include "cache/cache_index_writer.h"
#include "platform/file_error.h"

void RemoveEntriesAndRewriteIndex(CacheState& state, Platform& platform,
                                  const std::vector<int>& ascendingIndices) {
    // Row i shows entry i before and after, so both drop the same indices.
    platform.list.DeleteRows(ascendingIndices);
    state.table.RemoveEntriesAt(ascendingIndices);
    try {
        WriteCacheIndex(platform.files, state.gameFolder, state.table);
    } catch (const FileError& e) {
        platform.ui.ShowMessage(e.what(), nullptr, BoxStyle::Error);
    } catch (const IndexPlacementError& e) {
        platform.ui.ShowMessage(e.what(), nullptr, BoxStyle::Error);
    }
}
