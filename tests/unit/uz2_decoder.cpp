#include "uz2_decoder.h"

#include <zlib.h>

#include <cstdint>
#include <random>

namespace {

uint32_t LittleEndian32(const std::string& bytes, size_t at) {
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

}  // namespace

Uz2Decoded DecodeUz2(const std::string& file) {
    Uz2Decoded out;
    size_t at = 0;
    while (at < file.size()) {
        if (file.size() - at < 8) {
            out.error = "a chunk header cut short at " + std::to_string(at);
            return out;
        }
        const uint32_t compressed = LittleEndian32(file, at);
        const uint32_t size = LittleEndian32(file, at + 4);
        at += 8;
        if (size > 32768) {
            out.error = "a chunk of " + std::to_string(size) + " bytes";
            return out;
        }
        if (compressed > file.size() - at) {
            out.error = "a chunk's data runs past the end of the file";
            return out;
        }
        std::string chunk(size, '\0');
        uLongf got = size;
        const int result = uncompress(reinterpret_cast<Bytef*>(chunk.data()), &got,
                                      reinterpret_cast<const Bytef*>(file.data() + at), compressed);
        if (result != Z_OK || got != size) {
            out.error = "a chunk at " + std::to_string(at - 8) + " does not decode to its size";
            return out;
        }
        out.bytes += chunk;
        out.chunkSizes.push_back(size);
        at += compressed;
    }
    return out;
}

std::string RandomBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

std::string RepetitiveBytes(size_t size) {
    std::string bytes;
    bytes.reserve(size);
    for (size_t i = 0; bytes.size() < size; ++i)
        bytes += "Package export " + std::to_string(i % 97) + ";";
    bytes.resize(size);
    return bytes;
}
