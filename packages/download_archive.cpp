#include "packages/download_archive.h"

#include <archive.h>
#include <archive_entry.h>

#include <array>
#include <cstdio>
#include <vector>

#include "files/first_bytes.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"

#if !defined(_WIN32)
#include <locale.h>
#endif

namespace {

constexpr size_t kBlock = 256 * 1024;

constexpr std::array<std::string_view, 7> kArchiveEndings{".zip", ".rar",    ".7z",    ".tar",
                                                          ".tgz", ".tar.gz", ".tar.xz"};

#if !defined(_WIN32)
// libarchive converts names into the thread's locale; in the C locale a name outside ASCII
// would not survive. UTF-8 for the reading's duration, this thread only.
class Utf8Locale {
  public:
    Utf8Locale() : utf8_(newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr)) {
        if (utf8_) previous_ = uselocale(utf8_);
    }
    ~Utf8Locale() {
        if (!utf8_) return;
        uselocale(previous_);
        freelocale(utf8_);
    }
    Utf8Locale(const Utf8Locale&) = delete;
    Utf8Locale& operator=(const Utf8Locale&) = delete;

  private:
    locale_t utf8_;
    locale_t previous_ = nullptr;
};
#else
// Windows hands names on in UTF-16, whatever the code page.
struct Utf8Locale {
    ~Utf8Locale() {}
};
#endif

constexpr char kSplitArchive[] =
    "it is one part of an archive split over several files, which is not read here; unpack "
    "the parts together first";

// A RAR 5 variable-length integer at `at`, moving past it; none past the end.
std::optional<uint64_t> RarNumber(const std::string& bytes, size_t& at) {
    uint64_t value = 0;
    for (int shift = 0; at < bytes.size() && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(bytes[at++]);
        value |= static_cast<uint64_t>(byte & 0x7F) << shift;
        if (!(byte & 0x80)) return value;
    }
    return std::nullopt;
}

// True when the archive's first bytes mark it as a volume of several: RAR 4 and RAR 5 say so
// in their main header, a zip split over files begins with the spanning mark. libarchive would
// read such a part's whole members and fail at the first split one.
bool IsVolumeOfSeveral(const std::string& head) {
    if (head.compare(0, 4, "PK\x07\x08", 4) == 0) return true;
    if (head.compare(0, 7, "Rar!\x1A\x07\x00", 7) == 0)
        return head.size() >= 12 && head[9] == '\x73' && (head[10] & 0x01);
    if (head.compare(0, 8, "Rar!\x1A\x07\x01\x00", 8) != 0) return false;
    size_t at = 8 + 4;  // past the header's CRC-32
    const std::optional<uint64_t> size = RarNumber(head, at);
    const std::optional<uint64_t> type = RarNumber(head, at);
    const std::optional<uint64_t> flags = RarNumber(head, at);
    if (!size || type != 1u || !flags) return false;
    if (*flags & 0x0001 && !RarNumber(head, at)) return false;  // the extra area's size
    if (*flags & 0x0002 && !RarNumber(head, at)) return false;  // the data's size
    const std::optional<uint64_t> archiveFlags = RarNumber(head, at);
    return archiveFlags && (*archiveFlags & 0x0001);
}

}  // namespace

struct DownloadArchive::State {
    explicit State(ReadableFile& f) : file(f), block(kBlock) {}
    ~State() {
        if (archive) archive_read_free(archive);
    }

    ReadableFile& file;
    std::vector<char> block;
    struct archive* archive = nullptr;
    uint64_t position = 0;
    std::optional<uint64_t> size;
    // A FileError of the file under the archive, thrown again once libarchive has returned.
    bool readFailed = false;

    [[noreturn]] void Fail(const char* what) {
        if (readFailed) throw FileError(FileError::Cause::Generic);
        const char* said = archive_error_string(archive);
        const std::string detail = said ? said : "";
        // libarchive says so in its own words; the player reads ours.
        if (EndsWithIgnoringCase(detail, "encrypted") ||
            detail.find("ncrypt") != std::string::npos ||
            detail.find("assphrase") != std::string::npos)
            throw ArchiveUnreadable("it is encrypted; unpack it with its password first");
        if (detail.find("ultivolume") != std::string::npos ||
            detail.find("multi-volume") != std::string::npos ||
            detail.find("next volume") != std::string::npos)
            throw ArchiveUnreadable(kSplitArchive);
        throw ArchiveUnreadable(std::string(what) + (detail.empty() ? "" : " (" + detail + ")"));
    }

    static la_ssize_t ReadCallback(struct archive*, void* data, const void** buffer) {
        State& state = *static_cast<State*>(data);
        try {
            const size_t got = state.file.Read(state.block.data(), state.block.size());
            state.position += got;
            *buffer = state.block.data();
            return static_cast<la_ssize_t>(got);
        } catch (const FileError&) {
            state.readFailed = true;
            return -1;
        }
    }

    static la_int64_t SeekCallback(struct archive*, void* data, la_int64_t offset, int whence) {
        State& state = *static_cast<State*>(data);
        int64_t target = offset;
        if (whence == SEEK_CUR) target += static_cast<int64_t>(state.position);
        if (whence == SEEK_END) {
            if (!state.size) return ARCHIVE_FATAL;
            target += static_cast<int64_t>(*state.size);
        }
        if (target < 0 || !state.file.Seek(static_cast<uint64_t>(target))) return ARCHIVE_FATAL;
        state.position = static_cast<uint64_t>(target);
        return target;
    }
};

DownloadArchive::DownloadArchive(ReadableFile& file) : state_(std::make_unique<State>(file)) {
    // Before the reader is made: it learns the locale's character set as its options are set.
    Utf8Locale utf8;
    state_->size = file.Size();
    std::string head(64, '\0');
    head.resize(ReadFull(file, head.data(), head.size()));
    if (IsVolumeOfSeveral(head)) throw ArchiveUnreadable(kSplitArchive);
    if (!file.Seek(0)) throw ArchiveUnreadable("it cannot be read from its start again");
    struct archive* a = archive_read_new();
    if (!a) throw std::bad_alloc();
    state_->archive = a;
    archive_read_support_format_zip(a);
    archive_read_support_format_rar(a);
    archive_read_support_format_rar5(a);
    archive_read_support_format_7zip(a);
    archive_read_support_format_tar(a);
    archive_read_support_format_gnutar(a);
    archive_read_support_filter_gzip(a);
    archive_read_support_filter_xz(a);
    archive_read_support_filter_lzma(a);
    // Zip names without the UTF-8 flag are in the code page of the zip format itself, and a
    // RAR 4 name without its Unicode form in the OEM code page of the DOS it grew from.
    archive_read_set_format_option(a, "zip", "hdrcharset", "CP437");
    archive_read_set_format_option(a, "rar", "hdrcharset", "CP437");
    archive_read_set_callback_data(a, state_.get());
    archive_read_set_read_callback(a, &State::ReadCallback);
    archive_read_set_seek_callback(a, &State::SeekCallback);
    if (archive_read_open1(a) != ARCHIVE_OK) state_->Fail("it is no archive this program reads");
}

DownloadArchive::~DownloadArchive() = default;

std::optional<ArchiveMember> DownloadArchive::Next() {
    Utf8Locale utf8;
    struct archive_entry* entry = nullptr;
    const int result = archive_read_next_header(state_->archive, &entry);
    if (result == ARCHIVE_EOF) return std::nullopt;
    if (result < ARCHIVE_WARN) state_->Fail("it is damaged or cut short");
    ArchiveMember member;
    const char* utf8Name = archive_entry_pathname_utf8(entry);
    const char* name = utf8Name ? utf8Name : archive_entry_pathname(entry);
    member.path = name ? name : "";
    const __LA_MODE_T type = archive_entry_filetype(entry);
    if (archive_entry_hardlink(entry) || archive_entry_symlink(entry) || type == AE_IFLNK)
        member.type = ArchiveMember::Type::Link;
    else if (type == AE_IFDIR)
        member.type = ArchiveMember::Type::Folder;
    else if (type == AE_IFREG || type == 0)
        member.type = ArchiveMember::Type::File;
    else
        member.type = ArchiveMember::Type::Other;
    if (archive_entry_size_is_set(entry) && archive_entry_size(entry) >= 0)
        member.size = static_cast<uint64_t>(archive_entry_size(entry));
    member.encrypted = archive_entry_is_encrypted(entry) != 0;
    return member;
}

size_t DownloadArchive::Read(char* buffer, size_t capacity) {
    const la_ssize_t got = archive_read_data(state_->archive, buffer, capacity);
    if (got < 0) state_->Fail("it is damaged or cut short");
    return static_cast<size_t>(got);
}

bool IsDownloadArchive(std::string_view name) {
    for (std::string_view ending : kArchiveEndings)
        if (EndsWithIgnoringCase(name, ending)) return true;
    return false;
}

std::vector<std::string_view> DownloadArchiveEndings() {
    return {kArchiveEndings.begin(), kArchiveEndings.end()};
}

std::string ArchiveLibraryVersions() {
    return archive_version_details();
}
