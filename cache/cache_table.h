#pragma once

#include <string>
#include <vector>

#include "cache/cache_entry.h"

// The entries of the index loaded last, in file order less those removed since. It has no
// fixed capacity: real caches hold thousands of entries.
class CacheTable {
  public:
    int count() const { return static_cast<int>(entries_.size()); }
    // 0 <= i < count().
    const CacheEntry& entry(int i) const { return entries_[static_cast<size_t>(i)]; }
    const std::string& guid(int i) const { return entry(i).guid; }
    const std::string& fileName(int i) const { return entry(i).fileName; }
    const std::vector<CacheEntry>& entries() const { return entries_; }

    void Clear() { entries_.clear(); }
    void AddEntry(std::string guid, std::string fileName);
    // Removes entry k (0 <= k < count()); the entries after it move one place forward.
    void RemoveEntryAt(int k);
    // Removes the entries noted at these indices (ascending, no repeats) in one pass; the
    // same result as RemoveEntryAt of each noted index less the number already removed.
    void RemoveEntriesAt(const std::vector<int>& ascendingIndices);

  private:
    std::vector<CacheEntry> entries_;
};
