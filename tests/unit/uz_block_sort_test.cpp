// The .uz block sort against the plain one it replaced, written straight from the format: the
// suffixes and the empty one sorted by prefix doubling, with the end above every byte. Both must
// give the same block, header and column, on the shapes that try a suffix sort: runs, periodic
// blocks, every byte value, one byte, and the block size and one less.
#include "uz/block_sort.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include "util/little_endian.h"
#include "uz/move_to_front.h"

namespace {

// The sort the codec used before: ranks of the first k bytes make ranks of the first 2k, each
// round two passes of counting sort, until every rank differs. The end ranks above every byte;
// a suffix whose first k bytes reach the end has a rank of its own, so what its second half
// would be does not matter.
std::vector<uint32_t> ReferenceOrder(std::string_view block) {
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
        // second halves; then, keeping that order, by the first half.
        size_t filled = 0;
        for (size_t i = rows - std::min(k, rows); i < rows; ++i)
            secondOrder[filled++] = static_cast<uint32_t>(i);
        for (size_t r = 0; r < rows; ++r)
            if (order[r] >= k) secondOrder[filled++] = static_cast<uint32_t>(order[r] - k);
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

std::string ReferenceBlock(std::string_view block) {
    const std::vector<uint32_t> order = ReferenceOrder(block);
    const size_t n = block.size();
    uint32_t first = 0, last = 0;
    std::string column(n + 1, '\0');
    for (size_t r = 0; r <= n; ++r) {
        if (order[r] == 0) last = static_cast<uint32_t>(r);
        if (order[r] == 1) first = static_cast<uint32_t>(r);
        column[r] = order[r] == 0 ? block[0] : block[order[r] - 1];
    }
    std::string out;
    AppendLittleEndian32(out, static_cast<uint32_t>(n));
    AppendLittleEndian32(out, first);
    AppendLittleEndian32(out, last);
    return out + column;
}

std::string Periodic(std::string_view period, size_t size) {
    std::string bytes;
    while (bytes.size() < size) bytes += period;
    bytes.resize(size);
    return bytes;
}

TEST(BlockSort, GivesThePlainSortsBlockOnEveryShape) {
    std::mt19937 random(42);
    std::string everyValue, noise(kUzBlockSize, '\0'), fewValues(100000, '\0');
    for (int v = 0; v < 256; ++v) everyValue += static_cast<char>(255 - v);
    for (char& c : noise) c = static_cast<char>(random());
    for (char& c : fewValues) c = "\x00\xFF\x7F"[random() % 3];
    // Stretches of noise between repeats of structure, as in a map.
    std::string mapLike;
    while (mapLike.size() < kUzBlockSize - 1) {
        mapLike += noise.substr(random() % 200000, 3000);
        mapLike += Periodic("Brush12.Poly3;", 20000);
    }
    mapLike.resize(kUzBlockSize - 1);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"one byte", "x"},
        {"one byte 0xFF", "\xFF"},
        {"two equal bytes", "aa"},
        {"a run", std::string(5000, 'a')},
        {"a run of 0xFF and of zeros", std::string(3000, '\xFF') + std::string(3000, '\0')},
        {"runs of each value",
         [] {
             std::string s;
             for (int v = 0; v < 256; ++v) s += std::string(5, static_cast<char>(v));
             return s;
         }()},
        {"periodic, period 2", Periodic("ab", 9999)},
        {"periodic, period 7", Periodic("Tarnbro", 70001)},
        {"every byte value, thrice", everyValue + everyValue + everyValue},
        {"three values", fewValues},
        {"a map's stretches, the block size less one", mapLike},
        {"noise, the block size", noise},
        {"a run, the block size", std::string(kUzBlockSize, '\0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string sorted = "before";
        AppendSortedBlock(c.bytes, sorted);
        EXPECT_EQ(sorted.substr(0, 6), "before");
        EXPECT_TRUE(sorted.substr(6) == ReferenceBlock(c.bytes));
    }
}

// Move-to-front in passes over every place (two halves side by side) and by searching the list
// give the same places, counts and list, and both undo to the bytes: on noise (places far down
// the list), runs (the front), a list that is not the first, and lengths that split unevenly.
TEST(MoveToFront, BothWaysGiveTheSamePlaces) {
    std::mt19937 random(5);
    std::string noise;
    for (int i = 0; i < 200000; ++i) noise += static_cast<char>(random());
    MoveToFrontList shuffled = FirstMoveToFrontList();
    std::shuffle(shuffled.begin(), shuffled.end(), random);
    const struct {
        const char* name;
        std::string bytes;
        MoveToFrontList list;
    } cases[] = {
        {"nothing", "", FirstMoveToFrontList()},
        {"one byte", "\xFF", FirstMoveToFrontList()},
        {"two bytes", "ba", shuffled},
        {"three bytes", "aba", shuffled},
        {"noise and runs",
         noise + std::string(3000, 'a') + "abcabc" + std::string(1, '\xFF') + std::string(1, '\0'),
         FirstMoveToFrontList()},
        {"noise, odd, from another list", noise.substr(0, 77777), shuffled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string wide = c.bytes, narrow = c.bytes;
        MoveToFrontList wideList = c.list, narrowList = c.list;
        ByteCounts wideCounts{}, narrowCounts{};
        MoveToFrontEncode(wide, wideList, wideCounts);
        MoveToFrontEncode(narrow, narrowList, narrowCounts, false);
        EXPECT_TRUE(wide == narrow);
        EXPECT_EQ(wideList, narrowList);
        EXPECT_EQ(wideCounts, narrowCounts);
        MoveToFrontList list = c.list;
        std::string back;
        for (char place : wide)
            back += static_cast<char>(MoveToFrontDecode(list, static_cast<unsigned char>(place)));
        EXPECT_TRUE(back == c.bytes);
    }
}

}  // namespace
