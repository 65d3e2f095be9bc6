#include "cache/index_kept_lines.h"

#include "util/erase_at_indices.h"

void IndexKeptLines::TakeOutEntries(const std::vector<int>& ascendingIndices) {
    if (!fromFile) return;
    for (int i : ascendingIndices) removedLines.push_back(entryLines[static_cast<size_t>(i)]);
    EraseAtIndices(entryLines, ascendingIndices);
}
