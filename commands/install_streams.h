#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>

#include "files/first_bytes.h"
#include "packages/download_archive.h"
#include "platform/file_error.h"
#include "platform/file_system.h"
#include "uz/uz_file.h"
#include "uz/uz_reader.h"
#include "uz2/uz2_reader.h"

// The readers an install takes a file's bytes through, each read once from the start.

// A member of a mod installer: `size` bytes from where `file` stands.
class RangeFile : public ReadableFile {
  public:
    RangeFile(ReadableFile& file, uint64_t size) : file_(file), left_(size) {}

    size_t Read(char* buffer, size_t capacity) override {
        const size_t n = capacity < left_ ? capacity : static_cast<size_t>(left_);
        if (n == 0) return 0;
        const size_t got = file_.Read(buffer, n);
        // The directory said the bytes are there; a file that shrank meanwhile is a read error.
        if (got == 0) throw FileError(FileError::Cause::Generic);
        left_ -= got;
        return got;
    }

  private:
    ReadableFile& file_;
    uint64_t left_;
};

// The current member of a download archive.
class ArchiveMemberFile : public ReadableFile {
  public:
    explicit ArchiveMemberFile(DownloadArchive& archive) : archive_(archive) {}
    size_t Read(char* buffer, size_t capacity) override { return archive_.Read(buffer, capacity); }

  private:
    DownloadArchive& archive_;
};

// The package inside a .uz2 file, owning the file or reading another stream.
class Uz2File : public ReadableFile {
  public:
    explicit Uz2File(std::unique_ptr<ReadableFile> file)
        : owned_(std::move(file)), reader_(*owned_) {}
    explicit Uz2File(ReadableFile& in) : reader_(in) {}
    size_t Read(char* buffer, size_t capacity) override { return reader_.Read(buffer, capacity); }

  private:
    std::unique_ptr<ReadableFile> owned_;
    Uz2Reader reader_;
};

// The package inside a .uz file, unpacked as it is read, a block at a time (UzReader): the
// header is read at the first Read, which throws UzDamaged for a damaged file, as any Read does
// for a damaged block or the moment the package passes `mostBytes`.
class UzFile : public ReadableFile {
  public:
    UzFile(ReadableFile& in, uint64_t mostBytes) : in_(in), mostBytes_(mostBytes) {}
    size_t Read(char* buffer, size_t capacity) override {
        if (!reader_) reader_ = std::make_unique<UzReader>(in_, mostBytes_);
        return reader_->Read(buffer, capacity);
    }

  private:
    ReadableFile& in_;
    uint64_t mostBytes_;
    std::unique_ptr<UzReader> reader_;
};
