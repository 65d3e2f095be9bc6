#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "platform/file_system.h"

// Up to `size` bytes of the open file into `buffer`, fewer only at its end. Throws FileError
// as ReadableFile::Read does.
size_t ReadFull(ReadableFile& file, char* buffer, size_t size);

// The rest of the open file, from where it stands to its end. Throws FileError as
// ReadableFile::Read does.
std::string ReadToEnd(ReadableFile& file);
// The same, appended to `bytes`; `expected`, what the file's size says is left, is read at once.
void AppendToEnd(ReadableFile& file, std::string& bytes, size_t expected = 0);

// Whether the two open files hold the same bytes from where each stands to its end, read a
// chunk at a time. Throws FileError as ReadableFile::Read does.
bool SameBytes(ReadableFile& a, ReadableFile& b);

// Up to `most` bytes from the start of the file, fewer when it is shorter; none when it cannot
// be opened or read.
std::optional<std::string> ReadFirstBytes(FileSystem& files, const std::string& path, size_t most);

// The same, with what a caller that looks at many files asks besides, from the one open: the
// file's size, when it can be told, why it could not be opened, and with `keepOpen` the file
// itself, standing after the bytes read, for a caller that may read on.
struct FirstBytes {
    std::optional<std::string> bytes;
    std::optional<uint64_t> size;
    FileFailure failure = FileFailure::None;
    std::unique_ptr<ReadableFile> file;
};
FirstBytes ReadFirstBytesAndSize(FileSystem& files, const std::string& path, size_t most,
                                 bool keepOpen = false);
