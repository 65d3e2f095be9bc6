#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The second stage of .uz: the stream cut into blocks of kUzBlockSize bytes (the last one
// shorter), each sorted as a table of its suffixes. A block is written as int32 n (its size),
// int32 First (the row of the suffix from byte 1), int32 Last (the row of the whole block), then
// the n + 1 bytes of the table's column: for each row, the byte before its suffix. The rows are
// the n + 1 suffixes, the empty one included, sorted with the block's end greater than every
// byte, so that a suffix sorts after all its extensions and the empty one is row n; the slot of
// row Last stands for the end, and holds the block's first byte.
constexpr size_t kUzBlockSize = 0x40000;

// Appends the sorted block to `out`; 0 < block.size() <= kUzBlockSize.
void AppendSortedBlock(std::string_view block, std::string& out);

// UzReader undoes the sort block by block as it reads.
