#include "cache/index_fingerprint.h"

#include <cstring>
#include <vector>

#include "platform/file_error.h"

namespace {
constexpr uint64_t kMultiplier = 0x9E3779B97F4A7C15ull;
constexpr size_t kChunk = 64 * 1024;
}  // namespace

// One multiply per eight bytes keeps the extra read before a rewrite far cheaper than the
// rewrite itself; the final mix spreads every input bit over the whole hash.
void FingerprintBuilder::Mix(uint64_t word) {
    state_ = (state_ ^ word) * kMultiplier;
    state_ ^= state_ >> 29;
}

void FingerprintBuilder::Add(const char* data, size_t size) {
    size_ += size;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    while (size > 0 && pendingBytes_ != 0) {
        pending_ |= static_cast<uint64_t>(*bytes++) << (8 * pendingBytes_);
        --size;
        if (++pendingBytes_ == 8) {
            Mix(pending_);
            pending_ = 0;
            pendingBytes_ = 0;
        }
    }
    for (; size >= 8; size -= 8, bytes += 8) {
        uint64_t word = 0;
        for (unsigned i = 0; i < 8; ++i) word |= static_cast<uint64_t>(bytes[i]) << (8 * i);
        Mix(word);
    }
    for (; size > 0; --size) pending_ |= static_cast<uint64_t>(*bytes++) << (8 * pendingBytes_++);
}

IndexFingerprint FingerprintBuilder::Finish() const {
    uint64_t hash = state_;
    hash = (hash ^ pending_ ^ (static_cast<uint64_t>(pendingBytes_) << 56)) * kMultiplier;
    hash ^= size_;
    hash ^= hash >> 32;
    hash *= kMultiplier;
    hash ^= hash >> 29;
    return IndexFingerprint{IndexFingerprint::Kind::Read, size_, hash};
}

size_t FingerprintingFile::Read(char* buffer, size_t capacity) {
    const size_t got = file_.Read(buffer, capacity);
    builder_.Add(buffer, got);
    return got;
}

void FingerprintingFile::ReadToEnd() {
    std::vector<char> buffer(kChunk);
    while (Read(buffer.data(), buffer.size()) > 0) {
    }
}

IndexFingerprint FingerprintOf(const std::string& bytes) {
    FingerprintBuilder builder;
    builder.Add(bytes.data(), bytes.size());
    return builder.Finish();
}

IndexFingerprint ReadWholeIndex(FileSystem& files, const std::string& path, std::string& bytes) {
    bytes.clear();
    if (!files.FileExists(path)) return IndexFingerprint{};
    const IndexFingerprint unreadable{IndexFingerprint::Kind::Unreadable, 0, 0};
    std::unique_ptr<ReadableFile> file = files.OpenForReading(path);
    if (!file) return unreadable;
    try {
        size_t size = 0;
        for (;;) {
            bytes.resize(size + kChunk);
            const size_t got = file->Read(&bytes[size], kChunk);
            size += got;
            if (got == 0) break;
        }
        bytes.resize(size);
    } catch (const FileError&) {
        bytes.clear();
        return unreadable;
    }
    return FingerprintOf(bytes);
}
