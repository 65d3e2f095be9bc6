#pragma once

#include "platform/file_system.h"

// A file open for reading by a POSIX descriptor, which it closes: the Linux service's readers.
class FdReadableFile : public ReadableFile {
  public:
    explicit FdReadableFile(int fd) : fd_(fd) {}
    ~FdReadableFile() override;
    FdReadableFile(const FdReadableFile&) = delete;
    FdReadableFile& operator=(const FdReadableFile&) = delete;

    size_t Read(char* buffer, size_t capacity) override;
    std::optional<uint64_t> Size() override;
    bool Seek(uint64_t offset) override;

  private:
    int fd_;
};
