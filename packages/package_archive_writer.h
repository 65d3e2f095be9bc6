#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/file_system.h"

// Packages packed into one archive in the game's layout, as a player hands a friend the maps
// of a night's play: a zip (deflate), or a 7z (LZMA), written through libarchive into `out`,
// one member after another, each streamed from its file.
enum class PackFormat { Zip, SevenZip };

// ".7z" packs a 7z, anything else a zip.
PackFormat PackFormatOf(const std::string& archivePath);

class PackageArchiveWriter {
  public:
    // Throws FileError when the archive cannot be begun.
    PackageArchiveWriter(WritableFile& out, PackFormat format);
    ~PackageArchiveWriter();
    PackageArchiveWriter(const PackageArchiveWriter&) = delete;
    PackageArchiveWriter& operator=(const PackageArchiveWriter&) = delete;

    // A member `name` ("Maps/DM-Face.ut2", '/' between folders) of `size` bytes, written
    // `writtenAt` (seconds since 1970): `head`, read already, then the rest of `in`. Throws
    // FileError: DiskFull when the archive cannot be written, Generic when `in` cannot be read
    // or holds other than `size` bytes.
    void Add(const std::string& name, uint64_t size, int64_t writtenAt, const std::string& head,
             ReadableFile& in);
    // Writes the archive's end (a 7z its whole body) and finishes `out`. Throws FileError.
    void Finish();

  private:
    struct Archive;
    std::unique_ptr<Archive> archive_;
};
