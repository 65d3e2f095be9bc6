#pragma once

#include <sys/stat.h>

#include "platform/file_system.h"

// A file open for reading by a POSIX descriptor, which it closes: the Linux service's readers.
class FdReadableFile : public ReadableFile {
  public:
    // `info` is the descriptor's own, asked as it was opened: its size is the file's size then.
    FdReadableFile(int fd, const struct stat& info);
    ~FdReadableFile() override;
    FdReadableFile(const FdReadableFile&) = delete;
    FdReadableFile& operator=(const FdReadableFile&) = delete;

    size_t Read(char* buffer, size_t capacity) override;
    std::optional<uint64_t> Size() override;
    bool Seek(uint64_t offset) override;
    std::optional<size_t> ReadAt(uint64_t offset, char* buffer, size_t capacity) override;
    std::optional<Identity> FileIdentity() override { return identity_; }

  private:
    int fd_;
    Identity identity_;
    uint64_t size_;
};
