#pragma once

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/file_system.h"

// A .uz2 file that is not one: what is wrong with it, in words for the user ("a chunk inflates to
// 100 bytes, not 200").
class Uz2Damaged : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// True when the file's first bytes are those of a .uz2 file's first chunk: its compressed size,
// an uncompressed size from 1 to kUz2ChunkSize, and a zlib header.
bool LooksLikeUz2(const std::string& firstBytes);

// The package inside a .uz2 stream, read as a file. Every chunk is checked before a byte of it
// is handed on: a full size pair, a positive compressed size within zlib's bound for one chunk,
// an uncompressed size from 1 to kUz2ChunkSize, a zlib stream that inflates to exactly that
// size, and nothing after the last chunk. Read throws Uz2Damaged at the first fault and
// FileError as the underlying file does.
class Uz2Reader : public ReadableFile {
  public:
    // An empty file is the .uz2 of an empty file; an install takes it for a damaged one.
    explicit Uz2Reader(ReadableFile& in, bool emptyIsWhole = false);

    size_t Read(char* buffer, size_t capacity) override;

    // Bytes of the .uz2 stream read so far.
    uint64_t bytesIn() const { return bytesIn_; }

  private:
    // Decodes the next chunk into `into`, which holds kUz2ChunkSize bytes; 0 at the end.
    size_t NextChunk(char* into);

    ReadableFile& in_;
    std::vector<char> compressed_;
    std::vector<char> chunk_;  // a decoded chunk not yet handed on in full
    size_t chunkUsed_ = 0;
    size_t chunkSize_ = 0;
    uint64_t bytesIn_ = 0;
    uint64_t chunks_ = 0;
    bool ended_ = false;
    bool emptyIsWhole_;
};
