#pragma once

#include <utility>
#include <vector>

// Removes the items at these indices (ascending, no repeats) in one pass, keeping the order
// of the rest: the same result as erasing each index less the number already erased.
// False when an index lay beyond the end.
template <typename T>
bool EraseAtIndices(std::vector<T>& items, const std::vector<int>& ascendingIndices) {
    if (ascendingIndices.empty()) return true;
    // Everything before the first index stays where it is, and no item moves onto itself.
    size_t kept = static_cast<size_t>(ascendingIndices.front());
    size_t next = 0;
    for (size_t i = kept; i < items.size(); ++i) {
        if (next < ascendingIndices.size() && static_cast<size_t>(ascendingIndices[next]) == i) {
            ++next;
            continue;
        }
        items[kept++] = std::move(items[i]);
    }
    items.resize(kept);
    return next == ascendingIndices.size();
}
