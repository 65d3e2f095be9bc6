#pragma once

#include <string>
#include <string_view>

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
std::string HuffmanEncoded(std::string_view bytes);

// UzReader undoes the stage as it reads.
