#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// The third stage of .uz, over the whole stream: each byte becomes its place in a list of the
// 256 byte values, which it then moves to the front; the list starts as 0, 1, ..., 255 and is
// never reset.
using MoveToFrontList = std::array<unsigned char, 256>;
using ByteCounts = std::array<uint64_t, 256>;

// 0, 1, ..., 255: the list at the start of the stream.
MoveToFrontList FirstMoveToFrontList();

// The values some bytes use, the last used first. The list after them is these, then the
// others as they stood; so the list at any block's start follows from the blocks before it,
// each looked at on its own.
struct UsedValues {
    MoveToFrontList values{};
    size_t count = 0;
};
UsedValues UsedLastFirst(std::string_view bytes);
MoveToFrontList MoveToFrontListAfter(const UsedValues& used, const MoveToFrontList& before);

// The value at `place` in the list, which moves to the front: move-to-front undone.
unsigned char MoveToFrontDecode(MoveToFrontList& list, size_t place);

// Encodes `bytes` in place from `list`, which it leaves as the list after them, and counts the
// places written into `counts`. Where the processor can (AVX2) it moves each value in one pass
// over every place, two halves of the bytes side by side; else it searches 16 places at a time;
// `widest` false searches on any, as the tests do to try both.
void MoveToFrontEncode(std::string& bytes, MoveToFrontList& list, ByteCounts& counts,
                       bool widest = true);
