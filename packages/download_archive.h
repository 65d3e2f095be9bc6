#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// An archive a download comes in (.zip, .rar, .7z, tar), read through libarchive one member
// after another, over a file of the platform's, which must seek (a zip's directory is at its
// end). Member names are UTF-8; a zip's names without the UTF-8 flag are read in code page
// 437, as the zip format defines them, and so are a RAR 4 archive's names without their
// Unicode form.
struct ArchiveMember {
    enum class Type { File, Folder, Link, Other };
    std::string path;  // as the archive names it, in UTF-8, slashes or backslashes
    Type type = Type::File;
    std::optional<uint64_t> size;  // as the archive states it: not to be trusted
    bool encrypted = false;
};

// Why an archive cannot be read, in words for the user: "it is encrypted", "it is damaged or
// cut short (…)", "it is one part of an archive split over several files".
class ArchiveUnreadable : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

class DownloadArchive {
  public:
    // Throws ArchiveUnreadable when `file` is of no format the library reads. `file` outlives
    // this reader.
    explicit DownloadArchive(ReadableFile& file);
    ~DownloadArchive();
    DownloadArchive(const DownloadArchive&) = delete;
    DownloadArchive& operator=(const DownloadArchive&) = delete;

    // The next member; none after the last. Throws ArchiveUnreadable.
    std::optional<ArchiveMember> Next();
    // The current member's bytes, up to `capacity`; 0 at its end. Throws ArchiveUnreadable,
    // and FileError when the file under it fails.
    size_t Read(char* buffer, size_t capacity);

  private:
    struct State;
    std::unique_ptr<State> state_;
};

// True for a file name that DownloadArchive reads: .zip, .rar, .7z, .tar and its compressed
// forms (.tar.gz, .tgz, .tar.xz).
bool IsDownloadArchive(std::string_view name);
// Those endings, with their dots.
std::vector<std::string_view> DownloadArchiveEndings();

// The archive library and what it was built with, as it tells them itself:
// "libarchive 3.6.2 zlib/1.2.13 liblzma/5.4.1".
std::string ArchiveLibraryVersions();
