#include "uz2/uz2_reader.h"

#include <zlib.h>

#include <cstring>

#include "files/first_bytes.h"
#include "util/little_endian.h"
#include "uz2/uz2_writer.h"

namespace {

std::string Ordinal(uint64_t chunk) {
    return "chunk " + std::to_string(chunk + 1);
}

}  // namespace

bool LooksLikeUz2(const std::string& firstBytes) {
    if (firstBytes.size() < 10) return false;
    const uint32_t packed = LittleEndian32(firstBytes.data());
    const uint32_t size = LittleEndian32(firstBytes.data() + 4);
    const auto cmf = static_cast<unsigned char>(firstBytes[8]);
    const auto flg = static_cast<unsigned char>(firstBytes[9]);
    // Deflate with a window of at most 32 KB, and the header's own check.
    return packed > 2 && packed <= compressBound(static_cast<uLong>(kUz2ChunkSize)) && size > 0 &&
           size <= kUz2ChunkSize && (cmf & 0x0F) == 8 && (cmf >> 4) <= 7 &&
           (cmf * 256 + flg) % 31 == 0;
}

Uz2Reader::Uz2Reader(ReadableFile& in, bool emptyIsWhole)
    : in_(in),
      compressed_(compressBound(static_cast<uLong>(kUz2ChunkSize))),
      emptyIsWhole_(emptyIsWhole) {}

size_t Uz2Reader::Read(char* buffer, size_t capacity) {
    if (capacity == 0) return 0;
    if (chunkUsed_ < chunkSize_) {
        const size_t n = std::min(capacity, chunkSize_ - chunkUsed_);
        std::memcpy(buffer, chunk_.data() + chunkUsed_, n);
        chunkUsed_ += n;
        return n;
    }
    // A caller with room for a whole chunk gets it decoded in place, without a copy.
    if (capacity >= kUz2ChunkSize) return NextChunk(buffer);
    chunk_.resize(kUz2ChunkSize);
    chunkSize_ = NextChunk(chunk_.data());
    chunkUsed_ = 0;
    return chunkSize_ == 0 ? 0 : Read(buffer, capacity);
}

size_t Uz2Reader::NextChunk(char* into) {
    if (ended_) return 0;
    char header[kUz2ChunkHeaderSize];
    const size_t got = ReadFull(in_, header, sizeof header);
    if (got == 0) {
        ended_ = true;
        if (chunks_ == 0 && !emptyIsWhole_) throw Uz2Damaged("the file is empty");
        return 0;
    }
    const std::string chunk = Ordinal(chunks_);
    if (got < sizeof header)
        throw Uz2Damaged("the file ends inside the sizes of " + chunk +
                         " (a cut-off download, or bytes after the last chunk)");
    const uint32_t packed = LittleEndian32(header);
    const uint32_t size = LittleEndian32(header + 4);
    if (packed == 0 || packed > compressed_.size())
        throw Uz2Damaged(chunk + " claims " + std::to_string(packed) + " compressed bytes");
    if (size == 0 || size > kUz2ChunkSize)
        throw Uz2Damaged(chunk + " claims " + std::to_string(size) +
                         " bytes, more than a chunk holds");
    if (ReadFull(in_, compressed_.data(), packed) < packed)
        throw Uz2Damaged("the file ends inside " + chunk + " (a cut-off download)");
    bytesIn_ += sizeof header + packed;
    uLongf inflated = size;
    uLong consumed = packed;
    const int result = uncompress2(reinterpret_cast<Bytef*>(into), &inflated,
                                   reinterpret_cast<const Bytef*>(compressed_.data()), &consumed);
    if (result == Z_BUF_ERROR && inflated == size)
        throw Uz2Damaged(chunk + " inflates to more than its " + std::to_string(size) + " bytes");
    if (result == Z_MEM_ERROR) throw std::bad_alloc();
    if (result != Z_OK) throw Uz2Damaged(chunk + " is no valid zlib data");
    if (consumed != packed) throw Uz2Damaged(chunk + " holds bytes after its zlib data");
    if (inflated != size)
        throw Uz2Damaged(chunk + " inflates to " + std::to_string(inflated) + " bytes, not " +
                         std::to_string(size));
    ++chunks_;
    return size;
}
