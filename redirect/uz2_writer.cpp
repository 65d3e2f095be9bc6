#include "redirect/uz2_writer.h"

#include <zlib.h>

#include <algorithm>
#include <new>

namespace {

// Room for this many chunks that did not shrink before the file gets them.
constexpr size_t kChunksPerWrite = 32;

size_t ChunkBound() {
    return kUz2ChunkHeaderSize + compressBound(static_cast<uLong>(kUz2ChunkSize));
}

void PutLittleEndian32(char* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

Uz2Writer::Uz2Writer(WritableFile& out) : out_(out), output_(kChunksPerWrite * ChunkBound()) {
    pending_.reserve(kUz2ChunkSize);
}

void Uz2Writer::Write(const char* data, size_t size) {
    bytesIn_ += size;
    if (!pending_.empty()) {
        const size_t taken = std::min(size, kUz2ChunkSize - pending_.size());
        pending_.insert(pending_.end(), data, data + taken);
        data += taken;
        size -= taken;
        if (pending_.size() < kUz2ChunkSize) return;
        CompressChunk(pending_.data(), pending_.size());
        pending_.clear();
    }
    // Whole chunks straight from the caller's bytes, without a copy.
    for (; size >= kUz2ChunkSize; data += kUz2ChunkSize, size -= kUz2ChunkSize)
        CompressChunk(data, kUz2ChunkSize);
    pending_.insert(pending_.end(), data, data + size);
}

void Uz2Writer::Finish() {
    if (!pending_.empty()) {
        CompressChunk(pending_.data(), pending_.size());
        pending_.clear();
    }
    Flush();
    out_.Finish();
}

void Uz2Writer::CompressChunk(const char* data, size_t size) {
    if (output_.size() - outputUsed_ < ChunkBound()) Flush();
    char* chunk = output_.data() + outputUsed_;
    uLongf compressed = static_cast<uLongf>(output_.size() - outputUsed_ - kUz2ChunkHeaderSize);
    const int result = compress(reinterpret_cast<Bytef*>(chunk + kUz2ChunkHeaderSize), &compressed,
                                reinterpret_cast<const Bytef*>(data), static_cast<uLong>(size));
    // With room for compressBound bytes only a lack of memory can stop zlib.
    if (result != Z_OK) throw std::bad_alloc();
    PutLittleEndian32(chunk, static_cast<uint32_t>(compressed));
    PutLittleEndian32(chunk + 4, static_cast<uint32_t>(size));
    outputUsed_ += kUz2ChunkHeaderSize + compressed;
}

void Uz2Writer::Flush() {
    if (outputUsed_ == 0) return;
    out_.Write(output_.data(), outputUsed_);
    bytesOut_ += outputUsed_;
    outputUsed_ = 0;
}
