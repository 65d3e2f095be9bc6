/*
 * Changes the table's entries in place; a removal shifts the indices of later entries.
 */
#include "cache/cache_table.h"

#include <utility>

#include "util/erase_at_indices.h"

void CacheTable::AddEntry(std::string guid, std::string fileName) {
    entries_.push_back(CacheEntry{std::move(guid), std::move(fileName)});
}

void CacheTable::RemoveEntryAt(int k) {
    // erase needs k to name an existing entry.
    entries_.erase(entries_.begin() + k);
}

void CacheTable::RemoveEntriesAt(const std::vector<int>& ascendingIndices) {
    EraseAtIndices(entries_, ascendingIndices);
}
