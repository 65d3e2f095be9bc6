#include "packages/package_archive_writer.h"

#include <archive.h>
#include <archive_entry.h>

#include <optional>
#include <vector>

#include "files/first_bytes.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"

namespace {

constexpr size_t kBlock = 256 * 1024;

}  // namespace

PackFormat PackFormatOf(const std::string& archivePath) {
    return EndsWithIgnoringCase(archivePath, ".7z") ? PackFormat::SevenZip : PackFormat::Zip;
}

// The libarchive writer and the file its bytes go to. A failed write of `out` is kept, to be
// thrown again once libarchive has given up.
struct PackageArchiveWriter::Archive {
    WritableFile& out;
    struct archive* handle = nullptr;
    std::optional<FileError::Cause> failed;

    explicit Archive(WritableFile& file) : out(file) {}
    ~Archive() {
        if (handle) archive_write_free(handle);
    }

    static la_ssize_t Write(struct archive*, void* self, const void* buffer, size_t length) {
        auto* archive = static_cast<Archive*>(self);
        try {
            archive->out.Write(static_cast<const char*>(buffer), length);
            return static_cast<la_ssize_t>(length);
        } catch (const FileError& error) {
            archive->failed = error.cause();
            return -1;
        }
    }
    // Libarchive's own failure, or the file's that caused it.
    [[noreturn]] void Throw() const {
        throw FileError(failed ? *failed : FileError::Cause::Generic);
    }
    void Check(int status) const {
        if (status < ARCHIVE_WARN || failed) Throw();
    }
};

PackageArchiveWriter::PackageArchiveWriter(WritableFile& out, PackFormat format)
    : archive_(std::make_unique<Archive>(out)) {
    archive_->handle = archive_write_new();
    if (!archive_->handle) throw FileError(FileError::Cause::Generic);
    struct archive* a = archive_->handle;
    if (format == PackFormat::Zip) {
        archive_->Check(archive_write_set_format_zip(a));
        archive_->Check(archive_write_set_options(a, "zip:compression=deflate"));
    } else {
        archive_->Check(archive_write_set_format_7zip(a));
        archive_->Check(archive_write_set_options(a, "7zip:compression=lzma1"));
    }
    // Every byte as it comes: the file buffers, and the last block is not padded.
    archive_->Check(archive_write_set_bytes_per_block(a, 0));
    archive_->Check(
        archive_write_open2(a, archive_.get(), nullptr, &Archive::Write, nullptr, nullptr));
}

PackageArchiveWriter::~PackageArchiveWriter() = default;

void PackageArchiveWriter::Add(const std::string& name, uint64_t size, int64_t writtenAt,
                               const std::string& head, ReadableFile& in) {
    struct archive* a = archive_->handle;
    struct archive_entry* entry = archive_entry_new();
    if (!entry) throw FileError(FileError::Cause::Generic);
    archive_entry_set_pathname_utf8(entry, name.c_str());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0644);
    archive_entry_set_size(entry, static_cast<la_int64_t>(size));
    archive_entry_set_mtime(entry, static_cast<time_t>(writtenAt), 0);
    const int status = archive_write_header(a, entry);
    archive_entry_free(entry);
    archive_->Check(status);
    uint64_t written = 0;
    const auto put = [&](const char* bytes, size_t length) {
        if (written + length > size) throw FileError(FileError::Cause::Generic);
        if (archive_write_data(a, bytes, length) != static_cast<la_ssize_t>(length))
            archive_->Throw();
        written += length;
    };
    put(head.data(), head.size());
    std::vector<char> block(kBlock);
    for (size_t got; (got = in.Read(block.data(), block.size())) > 0;) put(block.data(), got);
    // A file that changed size meanwhile would end the archive's member short.
    if (written != size) throw FileError(FileError::Cause::Generic);
    archive_->Check(archive_write_finish_entry(a));
}

void PackageArchiveWriter::Finish() {
    archive_->Check(archive_write_close(archive_->handle));
    archive_->out.Finish();
}
