#pragma once

#include <cstdint>
#include <string>

// The game's files (packages, installers, .uz2 chunks) store their numbers little-endian.

// The 32-bit value at `at`.
inline uint32_t LittleEndian32(const void* at) {
    const auto* b = static_cast<const unsigned char*>(at);
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24;
}

// `value` into the four bytes at `at`.
inline void PutLittleEndian32(char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// `value` after the bytes of `out`.
inline void AppendLittleEndian32(std::string& out, uint32_t value) {
    char bytes[4];
    PutLittleEndian32(bytes, value);
    out.append(bytes, 4);
}
