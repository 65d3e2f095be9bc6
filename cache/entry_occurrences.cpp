#include "cache/entry_occurrences.h"

#include <algorithm>
#include <functional>

size_t EntryOccurrences::KeyHash::operator()(const Key& key) const {
    const size_t guid = std::hash<std::string_view>()(key.first);
    return guid ^ (std::hash<std::string_view>()(key.second) + 0x9E3779B97F4A7C15ull + (guid << 6) +
                   (guid >> 2));
}

EntryOccurrences::EntryOccurrences(const std::vector<CacheEntry>& entries, size_t first)
    : next_(entries.size(), -1) {
    first_.reserve(entries.size() - std::min(first, entries.size()));
    // From the back, so that each key ends up holding its first index.
    for (size_t i = entries.size(); i-- > first;) {
        const int index = static_cast<int>(i);
        const auto [it, inserted] =
            first_.try_emplace(Key{entries[i].guid, entries[i].fileName}, index);
        if (!inserted) {
            next_[i] = it->second;
            it->second = index;
        }
    }
}

int EntryOccurrences::Claim(const CacheEntry& entry) {
    const auto it = first_.find(Key{entry.guid, entry.fileName});
    if (it == first_.end() || it->second < 0) return -1;
    const int index = it->second;
    it->second = next_[static_cast<size_t>(index)];
    return index;
}
