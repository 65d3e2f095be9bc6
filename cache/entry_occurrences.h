#pragma once

#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cache/cache_entry.h"

// The entries of a list, each to be claimed once: an equal entry claims the first of its
// equals not yet claimed, in list order. Matching a whole table costs one hash look-up per
// entry. The list's entries must outlive this object and stay unchanged.
class EntryOccurrences {
  public:
    // The entries from index `first` on.
    explicit EntryOccurrences(const std::vector<CacheEntry>& entries, size_t first = 0);

    // The index of the first unclaimed entry equal to `entry`, now claimed; -1 when none is
    // left.
    int Claim(const CacheEntry& entry);

  private:
    using Key = std::pair<std::string_view, std::string_view>;
    struct KeyHash {
        size_t operator()(const Key& key) const;
    };

    std::unordered_map<Key, int, KeyHash> first_;  // per key, its first unclaimed index
    std::vector<int> next_;                        // per index, the next equal one, or -1
};
