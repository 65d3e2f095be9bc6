#include "platform/posix/fd_readable_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/file_error.h"

FdReadableFile::FdReadableFile(int fd, const struct stat& info)
    : fd_(fd),
      identity_{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)},
      size_(static_cast<uint64_t>(info.st_size)) {}

FdReadableFile::~FdReadableFile() {
    ::close(fd_);
}

size_t FdReadableFile::Read(char* buffer, size_t capacity) {
    for (;;) {
        const ssize_t got = ::read(fd_, buffer, capacity);
        if (got >= 0) return static_cast<size_t>(got);
        if (errno != EINTR) throw FileError(FileError::Cause::Generic);
    }
}

std::optional<uint64_t> FdReadableFile::Size() {
    return size_;
}

bool FdReadableFile::Seek(uint64_t offset) {
    return ::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(-1);
}

std::optional<size_t> FdReadableFile::ReadAt(uint64_t offset, char* buffer, size_t capacity) {
    for (;;) {
        const ssize_t got = ::pread(fd_, buffer, capacity, static_cast<off_t>(offset));
        if (got >= 0) return static_cast<size_t>(got);
        if (errno == EINVAL || errno == ESPIPE) return std::nullopt;
        if (errno != EINTR) throw FileError(FileError::Cause::Generic);
    }
}
