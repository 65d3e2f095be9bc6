#include "cache/index_fingerprint.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "cache/index_file_reader.h"
#include "platform/file_error.h"

namespace {
constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr size_t kChunk = 256 * 1024;
}  // namespace

// One multiply per eight bytes in four independent lanes keeps the extra read before a
// rewrite far cheaper than the rewrite itself; the final mix spreads every input bit over the
// whole hash.
void FingerprintBuilder::MixBlock(const unsigned char* block) {
    for (int lane = 0; lane < 4; ++lane) {
        uint64_t word;
        std::memcpy(&word, block + 8 * lane, sizeof word);
        uint64_t& state = lanes_[lane];
        state = (state ^ word) * kMultiplier;
        state ^= state >> 29;
    }
}

void FingerprintBuilder::Add(const char* data, size_t size) {
    size_ += size;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (pendingBytes_ > 0) {
        const size_t take = std::min(kBlock - pendingBytes_, size);
        std::memcpy(pending_ + pendingBytes_, bytes, take);
        pendingBytes_ += take;
        bytes += take;
        size -= take;
        if (pendingBytes_ < kBlock) return;
        MixBlock(pending_);
        pendingBytes_ = 0;
    }
    for (; size >= kBlock; size -= kBlock, bytes += kBlock) MixBlock(bytes);
    std::memcpy(pending_, bytes, size);
    pendingBytes_ = size;
}

IndexFingerprint FingerprintBuilder::Finish() const {
    FingerprintBuilder last = *this;
    // The tail, padded with zeros; the size tells a padded tail from real zeros.
    std::memset(last.pending_ + last.pendingBytes_, 0, kBlock - last.pendingBytes_);
    last.MixBlock(last.pending_);
    uint64_t hash = size_;
    for (uint64_t lane : last.lanes_) {
        hash = (hash ^ lane) * kMultiplier;
        hash ^= hash >> 32;
    }
    return IndexFingerprint{IndexFingerprint::Kind::Read, size_, hash};
}

IndexFingerprint FingerprintOf(const std::string& bytes) {
    FingerprintBuilder builder;
    builder.Add(bytes.data(), bytes.size());
    return builder.Finish();
}

IndexFingerprint ReadCacheIndexFingerprinted(ReadableFile& file, AnsiCodePage& codePage,
                                             CacheTable& table, IndexKeptLines& kept,
                                             const EntryNotification& onEntry,
                                             const UnrecognizedLineReport& onUnrecognized) {
    ReadIndexFile(file, codePage, table, kept, onEntry, onUnrecognized);
    return FingerprintOf(kept.bytes);
}

IndexFingerprint FingerprintIndexFile(FileSystem& files, const std::string& path) {
    if (!files.FileExists(path)) return IndexFingerprint{};
    std::unique_ptr<ReadableFile> file = files.OpenForReading(path);
    if (!file) return IndexFingerprint{IndexFingerprint::Kind::Unreadable, 0, 0};
    try {
        FingerprintBuilder builder;
        std::vector<char> buffer(kChunk);
        for (size_t got; (got = file->Read(buffer.data(), buffer.size())) > 0;)
            builder.Add(buffer.data(), got);
        return builder.Finish();
    } catch (const FileError&) {
        return IndexFingerprint{IndexFingerprint::Kind::Unreadable, 0, 0};
    }
}
