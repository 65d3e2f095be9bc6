#include "files/first_bytes.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/file_error.h"

size_t ReadFull(ReadableFile& file, char* buffer, size_t size) {
    size_t got = 0;
    while (got < size) {
        const size_t read = file.Read(buffer + got, size - got);
        if (read == 0) break;
        got += read;
    }
    return got;
}

bool SameBytes(ReadableFile& a, ReadableFile& b) {
    constexpr size_t kChunk = 64 * 1024;
    // Not zeroed: a survey compares thousands of pairs, most of them small.
    const std::unique_ptr<char[]> x(new char[kChunk]), y(new char[kChunk]);
    for (;;) {
        const size_t got = ReadFull(a, x.get(), kChunk);
        if (ReadFull(b, y.get(), kChunk) != got) return false;
        if (std::memcmp(x.get(), y.get(), got) != 0) return false;
        if (got < kChunk) return true;
    }
}

std::optional<std::string> ReadFirstBytes(FileSystem& files, const std::string& path, size_t most) {
    return ReadFirstBytesAndSize(files, path, most).bytes;
}

FirstBytes ReadFirstBytesAndSize(FileSystem& files, const std::string& path, size_t most,
                                 bool keepOpen) {
    FirstBytes result;
    std::unique_ptr<ReadableFile> file = files.OpenForReading(path, result.failure);
    if (!file) return result;
    result.size = file->Size();
    // Grown as bytes come, so that a generous bound costs nothing for a short file.
    std::string bytes;
    char buffer[16 * 1024];
    try {
        while (bytes.size() < most) {
            const size_t read = file->Read(buffer, std::min(sizeof buffer, most - bytes.size()));
            if (read == 0) break;
            bytes.append(buffer, read);
        }
    } catch (const FileError&) {
        result.failure = FileFailure::Other;
        return result;
    }
    result.bytes = std::move(bytes);
    if (keepOpen) result.file = std::move(file);
    return result;
}

std::string ReadToEnd(ReadableFile& file) {
    std::string bytes;
    AppendToEnd(file, bytes);
    return bytes;
}

void AppendToEnd(ReadableFile& file, std::string& bytes, size_t expected) {
    constexpr size_t kChunk = 256 * 1024;
    // What is expected in one read; then on to the end, which is where it should be.
    for (size_t want = expected > 0 ? expected : kChunk;; want = kChunk) {
        const size_t at = bytes.size();
        bytes.resize(at + want);
        const size_t got = ReadFull(file, bytes.data() + at, want);
        bytes.resize(at + got);
        if (got < want) return;
    }
}
