#include "cache/cache_table.h"

#include <utility>

void CacheTable::AddEntry(std::string guid, std::string fileName) {
    entries_.push_back(CacheEntry{std::move(guid), std::move(fileName)});
}

void CacheTable::RemoveEntryAt(int k) {
    entries_.erase(entries_.begin() + k);
}

void CacheTable::RemoveEntriesAt(const std::vector<int>& ascendingIndices) {
    if (ascendingIndices.empty()) return;
    size_t kept = static_cast<size_t>(ascendingIndices.front());
    size_t next = 0;
    for (size_t i = kept; i < entries_.size(); ++i) {
        if (next < ascendingIndices.size() && static_cast<size_t>(ascendingIndices[next]) == i) {
            ++next;
            continue;
        }
        entries_[kept++] = std::move(entries_[i]);
    }
    entries_.resize(kept);
}
