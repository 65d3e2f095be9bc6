#include "uz2/uz2_writer.h"
#include "util/little_endian.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

namespace {

// Room for this many chunks that did not shrink before the file gets them.
constexpr size_t kChunksPerWrite = 32;
// Chunks each thread compresses in one batch: enough to outweigh starting the threads.
constexpr size_t kChunksPerThread = 16;

size_t ChunkBound() {
    return kUz2ChunkHeaderSize + compressBound(static_cast<uLong>(kUz2ChunkSize));
}

}  // namespace

// compress() of one chunk, with the stream kept between chunks: deflateReset gives the same
// bytes as a new stream, without allocating its quarter megabyte again for every chunk.
class ChunkDeflater {
  public:
    ChunkDeflater() {
        if (deflateInit(&stream_, Z_DEFAULT_COMPRESSION) != Z_OK) throw std::bad_alloc();
    }
    ~ChunkDeflater() { deflateEnd(&stream_); }
    ChunkDeflater(const ChunkDeflater&) = delete;
    ChunkDeflater& operator=(const ChunkDeflater&) = delete;

    // The chunk's header and data at `out`, which holds ChunkBound() bytes; their size.
    size_t Compress(const char* data, size_t size, char* out) {
        if (deflateReset(&stream_) != Z_OK) throw std::bad_alloc();
        stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        stream_.avail_in = static_cast<uInt>(size);
        stream_.next_out = reinterpret_cast<Bytef*>(out + kUz2ChunkHeaderSize);
        stream_.avail_out = static_cast<uInt>(ChunkBound() - kUz2ChunkHeaderSize);
        // With room for compressBound bytes only a lack of memory can stop zlib.
        if (deflate(&stream_, Z_FINISH) != Z_STREAM_END) throw std::bad_alloc();
        PutLittleEndian32(out, static_cast<uint32_t>(stream_.total_out));
        PutLittleEndian32(out + 4, static_cast<uint32_t>(size));
        return kUz2ChunkHeaderSize + stream_.total_out;
    }

  private:
    z_stream stream_{};
};

Uz2Writer::Uz2Writer(WritableFile& out, ParallelWork* parallel)
    : out_(out),
      parallel_(parallel && parallel->threads() > 1 ? parallel : nullptr),
      batchSize_(parallel_ ? kUz2ChunkSize * kChunksPerThread * parallel_->threads()
                           : kUz2ChunkSize),
      output_(std::max(kChunksPerWrite, batchSize_ / kUz2ChunkSize) * ChunkBound()) {
    pending_.reserve(batchSize_);
    const int threads = parallel_ ? parallel_->threads() : 1;
    for (int i = 0; i < threads; ++i) deflaters_.push_back(std::make_unique<ChunkDeflater>());
}

Uz2Writer::~Uz2Writer() = default;

void Uz2Writer::Write(const char* data, size_t size) {
    bytesIn_ += size;
    if (!pending_.empty()) {
        const size_t taken = std::min(size, batchSize_ - pending_.size());
        pending_.insert(pending_.end(), data, data + taken);
        data += taken;
        size -= taken;
        if (pending_.size() < batchSize_) return;
        CompressRun(pending_.data(), pending_.size());
        pending_.clear();
    }
    // Whole batches straight from the caller's bytes, without a copy.
    for (; size >= batchSize_; data += batchSize_, size -= batchSize_)
        CompressRun(data, batchSize_);
    pending_.insert(pending_.end(), data, data + size);
}

void Uz2Writer::Finish() {
    if (!pending_.empty()) {
        CompressRun(pending_.data(), pending_.size());
        pending_.clear();
    }
    Flush();
    out_.Finish();
}

void Uz2Writer::CompressRun(const char* data, size_t size) {
    const size_t chunks = (size + kUz2ChunkSize - 1) / kUz2ChunkSize;
    if (output_.size() - outputUsed_ < chunks * ChunkBound()) Flush();
    const auto chunkAt = [&](size_t i) { return data + i * kUz2ChunkSize; };
    const auto chunkSize = [&](size_t i) {
        return std::min(kUz2ChunkSize, size - i * kUz2ChunkSize);
    };
    if (!parallel_ || chunks == 1) {
        for (size_t i = 0; i < chunks; ++i)
            outputUsed_ +=
                deflaters_[0]->Compress(chunkAt(i), chunkSize(i), output_.data() + outputUsed_);
        return;
    }
    // Each thread compresses a run of neighbouring chunks into its own stretch of the buffer;
    // the stretches are then closed up in order.
    const int threads = parallel_->threads();
    const size_t perThread = (chunks + threads - 1) / threads;
    std::vector<size_t> written(threads, 0);
    std::atomic<bool> failed{false};
    char* base = output_.data() + outputUsed_;
    parallel_->Run(threads, [&](int t) {
        try {
            const size_t first = t * perThread;
            char* at = base + first * ChunkBound();
            for (size_t i = first; i < std::min(chunks, first + perThread); ++i) {
                const size_t n = deflaters_[t]->Compress(chunkAt(i), chunkSize(i), at);
                at += n;
                written[t] += n;
            }
        } catch (...) {
            failed = true;
        }
    });
    if (failed) throw std::bad_alloc();
    for (int t = 0; t < threads; ++t) {
        std::memmove(output_.data() + outputUsed_, base + t * perThread * ChunkBound(), written[t]);
        outputUsed_ += written[t];
    }
}

void Uz2Writer::Flush() {
    if (outputUsed_ == 0) return;
    out_.Write(output_.data(), outputUsed_);
    bytesOut_ += outputUsed_;
    outputUsed_ = 0;
}
