#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A .uz2 file read back as a client of a redirect server reads it: chunk by chunk, each size
// pair little-endian, each chunk's data given to zlib's uncompress() on its own.
struct Uz2Decoded {
    std::string bytes;
    std::vector<size_t> chunkSizes;  // uncompressed, in file order
    std::string error;               // empty when the whole file decoded
};

Uz2Decoded DecodeUz2(const std::string& file);

// Test inputs of a size: bytes that do not compress, and bytes that compress well.
std::string RandomBytes(size_t size, unsigned seed = 1);
std::string RepetitiveBytes(size_t size);
