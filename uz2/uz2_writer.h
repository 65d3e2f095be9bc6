#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/file_system.h"
#include "platform/parallel_work.h"

// A .uz2 file, the compressed form of a package on a redirect server, has no header: it is a
// series of chunks, each a little-endian 32-bit compressed size, a 32-bit uncompressed size
// (at most kUz2ChunkSize) and that many bytes compressed by zlib's compress() on its own. The
// last chunk ends at the end of the file; an empty input gives an empty file.
constexpr size_t kUz2ChunkSize = 32768;
constexpr size_t kUz2ChunkHeaderSize = 8;

class ChunkDeflater;

// Writes the bytes given into a file as a .uz2 stream: every chunk holds kUz2ChunkSize bytes of
// the input but the last, which holds the rest. Given parallel work, it compresses a batch of
// chunks at a time on all its threads; the bytes written are the same either way.
class Uz2Writer {
  public:
    explicit Uz2Writer(WritableFile& out, ParallelWork* parallel = nullptr);
    ~Uz2Writer();
    Uz2Writer(const Uz2Writer&) = delete;
    Uz2Writer& operator=(const Uz2Writer&) = delete;

    // Throws FileError (DiskFull) when the file takes no more, std::bad_alloc when zlib finds
    // no memory.
    void Write(const char* data, size_t size);
    // Writes the last chunk and finishes the file; throws as Write and WritableFile::Finish.
    void Finish();

    // Bytes taken in, and bytes of the .uz2 stream handed to the file so far.
    uint64_t bytesIn() const { return bytesIn_; }
    uint64_t bytesOut() const { return bytesOut_; }

  private:
    // Compresses whole chunks (the last may be short) and hands them to the file in order.
    void CompressRun(const char* data, size_t size);
    void Flush();

    WritableFile& out_;
    ParallelWork* parallel_;
    size_t batchSize_;           // the input compressed at once: a chunk, or a few for every thread
    std::vector<char> pending_;  // input of a batch not yet full
    std::vector<std::unique_ptr<ChunkDeflater>> deflaters_;  // one for each thread
    // Finished chunks, handed to the file about 1 MB at a time: a write per chunk would cost a
    // system call per 32 KB.
    std::vector<char> output_;
    size_t outputUsed_ = 0;
    uint64_t bytesIn_ = 0;
    uint64_t bytesOut_ = 0;
};
