#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "cache/cache_index_reader.h"
#include "cache/index_kept_lines.h"
#include "platform/ansi_code_page.h"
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
// change the result. Fingerprints are compared only within one run, on one machine.
class FingerprintBuilder {
  public:
    void Add(const char* data, size_t size);
    IndexFingerprint Finish() const;

  private:
    static constexpr size_t kBlock = 32;
    void MixBlock(const unsigned char* block);

    // Four lanes of eight bytes each, mixed side by side so that no lane waits for another.
    uint64_t lanes_[4] = {0x243F6A8885A308D3ull, 0x13198A2E03707344ull, 0xA4093822299F31D0ull,
                          0x082EFA98EC4E6C89ull};
    uint64_t size_ = 0;
    unsigned char pending_[kBlock] = {};
    size_t pendingBytes_ = 0;
};

// ReadIndexFile over the file, and the fingerprint of the whole file, also of what follows a
// 0x1A, where the reader stops: what a load records and a rewrite compares with. Throws
// FileError (Generic) on a read error.
IndexFingerprint ReadCacheIndexFingerprinted(ReadableFile& file, AnsiCodePage& codePage,
                                             CacheTable& table, IndexKeptLines& kept,
                                             const EntryNotification& onEntry,
                                             const UnrecognizedLineReport& onUnrecognized);

// The fingerprint of bytes held in memory, as FingerprintBuilder gives it for them.
IndexFingerprint FingerprintOf(const std::string& bytes);

// Reads the whole file at `path` and fingerprints it. Absent when no file stands there,
// Unreadable when it cannot be opened or read.
IndexFingerprint FingerprintIndexFile(FileSystem& files, const std::string& path);
