#include "cache/cache_index_writer.h"

#include <cstring>
#include <memory>
#include <string_view>

#include "cache/cache_paths.h"
#include "platform/file_error.h"

namespace {

// A name beside the index that no other file holds yet; a leftover of an earlier run that
// died is never overwritten, so a try with the next number follows.
std::unique_ptr<WritableFile> CreateTemporary(FileSystem& files, const std::string& indexPath,
                                              std::string& tempPath) {
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        tempPath = indexPath + (i == 0 ? std::string(".tmp") : "." + std::to_string(i) + ".tmp");
        if (auto file = files.CreateNew(tempPath)) return file;
    }
    return nullptr;
}

// Copies `text` to `out` and returns the end of the copy.
char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The whole file in one buffer and one write: per-line calls would cost more than the write.
// Entry texts are cut from lines, so they hold no line feed and every line end is ours.
// Gives the fingerprint of what it wrote.
IndexFingerprint WriteEntries(WritableFile& file, const CacheTable& table) {
    constexpr std::string_view kHeader = "[Cache]\r\n";
    size_t size = kHeader.size();
    for (const CacheEntry& entry : table.entries())
        size += entry.guid.size() + entry.fileName.size() + 6;
    std::string text(size, '\0');
    char* out = Put(text.data(), kHeader);
    for (const CacheEntry& entry : table.entries()) {
        // Two shapes that the plain line would not read back as the same entry: an empty
        // GUID before a name ("=B" reads as GUID B), and "[x=y]", which reads as a header
        // and would hide every later entry. Each gets the spelling that reads back exactly.
        const bool emptyGuid = entry.guid.empty() && !entry.fileName.empty();
        const bool looksLikeHeader = !entry.guid.empty() && entry.guid.front() == '[' &&
                                     !entry.fileName.empty() && entry.fileName.back() == ']';
        if (emptyGuid) out = Put(out, "= ");
        out = Put(out, entry.guid);
        out = Put(out, "=");
        out = Put(out, entry.fileName);
        out = Put(out, looksLikeHeader ? "=\r\n" : "\r\n");
    }
    text.resize(static_cast<size_t>(out - text.data()));
    file.Write(text.data(), text.size());
    file.Finish();
    return FingerprintOf(text);
}

}  // namespace

IndexPlacementError::IndexPlacementError(const std::string& indexPath)
    : std::runtime_error("The cache index could not be written:\n" + indexPath +
                         "\nIts folder may be missing, or the file read-only or in use. "
                         "The index on disk was left as it was.") {}

IndexFingerprint WriteCacheIndex(FileSystem& files, const std::string& gameFolder,
                                 const CacheTable& table) {
    const std::string indexPath = IndexPathFor(gameFolder);
    std::string tempPath;
    std::unique_ptr<WritableFile> file = CreateTemporary(files, indexPath, tempPath);
    if (!file) throw IndexPlacementError(indexPath);
    IndexFingerprint written;
    try {
        written = WriteEntries(*file, table);
    } catch (...) {
        file.reset();
        files.RemoveFile(tempPath);
        throw;
    }
    file.reset();
    if (!files.ReplaceWith(tempPath, indexPath)) {
        files.RemoveFile(tempPath);
        throw IndexPlacementError(indexPath);
    }
    return written;
}
