#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "uz/move_to_front.h"

// The last stage of .uz: int32 Total, the count of bytes, then a stream of bits, least
// significant first in each byte: the code tree in pre-order (1 an inner node, its child 0's
// subtree then child 1's; 0 a leaf, then its byte value in 8 bits, bit 0 first), holding all
// 256 byte values, then each byte's code from the root (0 to child 0), the last byte padded with
// zero bits.
//
// The tree is the one the game's tool builds, which is not an optimal one, and it alone gives
// the tool's bytes: the 256 leaves in byte order with their counts, zeros included, never
// sorted; the last two nodes (the last child 0, the one before it child 1) become one that
// weighs their sum, put before the first node from the start that weighs less, or at the end;
// until one node is left.
//
// The stream can be made in pieces side by side: the counts of the whole stream make the tree,
// each piece's codes are written from the bit where the pieces before it end, and the pieces
// are joined there.
class HuffmanCodes {
  public:
    explicit HuffmanCodes(const ByteCounts& counts);

    // Total and the tree: the stage's start, whose last byte holds kTreeBits % 8 of its bits.
    std::string Head(uint32_t total) const;
    static constexpr int kTreeBits = 256 * 9 + 255;

    // The bits that the codes of bytes of these counts take.
    uint64_t BitsFor(const ByteCounts& counts) const;

    // The codes of `bytes`, which take `bits` bits, written from bit `phase` of a first byte
    // whose bits below it are zero, as are those after the last code.
    std::string Encode(std::string_view bytes, int phase, uint64_t bits) const;

  private:
    // A code of up to 255 bits, its first bit in bit 0 of word 0.
    struct Code {
        std::array<uint64_t, 4> words{};
        int length = 0;
    };
    void Walk(int node, Code path);

    std::array<int, 511> child0_{}, child1_{};
    int root_ = 0;
    std::array<Code, 256> codes_{};
    // The codes again, when none is longer than 32 bits, as most trees are: packed for the
    // encoder's loop.
    int longest_ = 0;
    std::array<uint32_t, 256> short_{};
    std::array<unsigned char, 256> lengths_{};
};

// Appends a piece that begins `phase` bits into its first byte to a stream whose last byte
// holds `phase` bits (none when it is 0).
void AppendBitsAt(std::string& stream, std::string_view piece, int phase);

// UzReader undoes the stage as it reads.
