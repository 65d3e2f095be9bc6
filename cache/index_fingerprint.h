#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/file_system.h"

// What the index file at one path held when it was last read or written, in a few bytes, so
// that a rewrite can tell whether another program (the game, after a download) wrote it in
// the meantime. A changed file is never mistaken for the same one but by a 64-bit hash
// collision of two files of equal size.
struct IndexFingerprint {
    enum class Kind {
        Absent,      // no file stood there
        Unreadable,  // a file stood there but could not be read
        Read,        // size and hash hold what it held
    };
    Kind kind = Kind::Absent;
    uint64_t size = 0;
    uint64_t hash = 0;

    bool operator==(const IndexFingerprint& other) const {
        return kind == other.kind && size == other.size && hash == other.hash;
    }
    bool operator!=(const IndexFingerprint& other) const { return !(*this == other); }
};

// Builds the fingerprint of bytes that arrive in pieces; where the pieces are cut does not
// change the result.
class FingerprintBuilder {
  public:
    void Add(const char* data, size_t size);
    IndexFingerprint Finish() const;

  private:
    void Mix(uint64_t word);

    uint64_t state_ = 0x243F6A8885A308D3ull;
    uint64_t size_ = 0;
    uint64_t pending_ = 0;  // the bytes of a word not yet complete, low byte first
    unsigned pendingBytes_ = 0;
};

// Passes reads through to a file and fingerprints every byte that comes by.
class FingerprintingFile : public ReadableFile {
  public:
    explicit FingerprintingFile(ReadableFile& file) : file_(file) {}

    size_t Read(char* buffer, size_t capacity) override;
    // Reads what the caller left unread (a reader stops at 0x1A), so that the fingerprint
    // covers the whole file. Throws FileError (Generic) on a read error.
    void ReadToEnd();
    IndexFingerprint Finish() const { return builder_.Finish(); }

  private:
    ReadableFile& file_;
    FingerprintBuilder builder_;
};

// The fingerprint of bytes held in memory, as FingerprintBuilder gives it for them.
IndexFingerprint FingerprintOf(const std::string& bytes);

// Reads the whole file at `path` into `bytes` and fingerprints it. Absent when no file stands
// there, Unreadable when it cannot be opened or read (`bytes` is then empty).
IndexFingerprint ReadWholeIndex(FileSystem& files, const std::string& path, std::string& bytes);
