#include "uz/block_sort.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "util/little_endian.h"
#include "uz/uz_damaged.h"

namespace {

// The suffixes of the block and its end, sorted, by prefix doubling: ranks of the first k bytes
// make ranks of the first 2k, each round two passes of counting sort, until every rank differs.
// The end ranks above every byte; a suffix whose first k bytes reach the end has a rank of its
// own, so what its second half would be does not matter.
std::vector<uint32_t> SortedSuffixes(std::string_view block) {
    const size_t rows = block.size() + 1;
    std::vector<uint32_t> order(rows), rank(rows), next(rows), secondOrder(rows);
    std::vector<uint32_t> counts(std::max<size_t>(rows, 257) + 1);
    for (size_t i = 0; i < block.size(); ++i) rank[i] = static_cast<unsigned char>(block[i]);
    rank[block.size()] = 256;
    for (size_t i = 0; i < rows; ++i) ++counts[rank[i] + 1];
    for (size_t v = 1; v < counts.size(); ++v) counts[v] += counts[v - 1];
    for (size_t i = 0; i < rows; ++i) order[counts[rank[i]]++] = static_cast<uint32_t>(i);
    uint32_t ranks = 257;
    for (size_t k = 1;; k <<= 1) {
        // By the second half: those that reach the end first, then in the order of their
        // second halves.
        size_t filled = 0;
        for (size_t i = rows - std::min(k, rows); i < rows; ++i)
            secondOrder[filled++] = static_cast<uint32_t>(i);
        for (size_t r = 0; r < rows; ++r)
            if (order[r] >= k) secondOrder[filled++] = static_cast<uint32_t>(order[r] - k);
        // Then, keeping that order, by the first half.
        std::fill(counts.begin(), counts.begin() + ranks + 1, 0);
        for (size_t i = 0; i < rows; ++i) ++counts[rank[i] + 1];
        for (size_t v = 1; v <= ranks; ++v) counts[v] += counts[v - 1];
        for (size_t r = 0; r < rows; ++r) {
            const uint32_t i = secondOrder[r];
            order[counts[rank[i]]++] = i;
        }
        // New ranks: equal only where both halves are.
        auto second = [&](uint32_t i) { return i + k < rows ? rank[i + k] : UINT32_MAX; };
        next[order[0]] = 0;
        uint32_t current = 0;
        for (size_t r = 1; r < rows; ++r) {
            const uint32_t a = order[r - 1], b = order[r];
            if (rank[a] != rank[b] || second(a) != second(b)) ++current;
            next[b] = current;
        }
        rank.swap(next);
        ranks = current + 1;
        if (ranks == rows) return order;
    }
}

}  // namespace

void AppendSortedBlock(std::string_view block, std::string& out) {
    const std::vector<uint32_t> order = SortedSuffixes(block);
    const size_t n = block.size();
    uint32_t first = 0, last = 0;
    std::string column(n + 1, '\0');
    for (size_t r = 0; r <= n; ++r) {
        const uint32_t suffix = order[r];
        if (suffix == 0) last = static_cast<uint32_t>(r);
        if (suffix == 1) first = static_cast<uint32_t>(r);
        column[r] = suffix == 0 ? block[0] : block[suffix - 1];
    }
    AppendLittleEndian32(out, static_cast<uint32_t>(n));
    AppendLittleEndian32(out, first);
    AppendLittleEndian32(out, last);
    out += column;
}
