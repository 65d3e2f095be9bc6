#include "packages/umod_archive.h"

#include <algorithm>
#include <optional>

#include "files/first_bytes.h"
#include "util/little_endian.h"
#include "util/utf.h"

namespace {

// A directory holds nothing near this many files; a count past it is a damaged file.
constexpr int64_t kMostMembers = 1 << 20;
// Nor a path this long, in characters.
constexpr int64_t kLongestPath = 1024;
// A compact index takes at most five bytes; an entry at most a counted UTF-16 path of the
// longest length and three 32-bit values.
constexpr uint64_t kCompactIndexBytes = 5;
constexpr uint64_t kLongestEntry = kCompactIndexBytes + 2 * kLongestPath + 12;

std::optional<std::string> Utf8Of(const std::u16string& units) {
    std::string text;
    if (!Utf16ToUtf8(units, text)) return std::nullopt;
    return text;
}

// Reads the directory's bytes one value at a time; every read is checked against their end.
class DirectoryCursor {
  public:
    explicit DirectoryCursor(const std::string& bytes) : bytes_(bytes) {}

    std::optional<uint32_t> Uint32() {
        if (bytes_.size() - at_ < 4) return std::nullopt;
        const uint32_t value =
            LittleEndian32(reinterpret_cast<const unsigned char*>(bytes_.data()) + at_);
        at_ += 4;
        return value;
    }

    // The engine's compact index: a sign bit, a "more" bit and six bits first, then seven bits
    // and a "more" bit in each further byte, at most five bytes.
    std::optional<int64_t> CompactIndex() {
        int64_t value = 0;
        bool negative = false;
        for (int i = 0, shift = 0; i < 5; ++i) {
            if (at_ >= bytes_.size()) return std::nullopt;
            const auto b = static_cast<unsigned char>(bytes_[at_++]);
            bool more;
            if (i == 0) {
                negative = (b & 0x80) != 0;
                more = (b & 0x40) != 0;
                value = b & 0x3F;
                shift = 6;
            } else {
                more = (b & 0x80) != 0;
                value |= static_cast<int64_t>(b & 0x7F) << shift;
                shift += 7;
            }
            if (!more) return negative ? -value : value;
        }
        return std::nullopt;
    }

    // A counted string with its closing NUL, in UTF-8; none when it runs past the end or is
    // not text.
    std::optional<std::string> String() {
        const std::optional<int64_t> length = CompactIndex();
        if (!length || *length == 0 || *length > kLongestPath || *length < -kLongestPath)
            return std::nullopt;
        if (*length > 0) {
            const auto n = static_cast<size_t>(*length);
            if (bytes_.size() - at_ < n || bytes_[at_ + n - 1] != '\0') return std::nullopt;
            // Single bytes of the engine's Latin-1.
            std::u16string units(n - 1, u'\0');
            for (size_t i = 0; i < n - 1; ++i)
                units[i] = static_cast<unsigned char>(bytes_[at_ + i]);
            at_ += n;
            return Utf8Of(units);
        }
        const auto n = static_cast<size_t>(-*length);
        if ((bytes_.size() - at_) / 2 < n) return std::nullopt;
        std::u16string units(n, u'\0');
        for (size_t i = 0; i < n; ++i)
            units[i] =
                static_cast<char16_t>(static_cast<unsigned char>(bytes_[at_ + 2 * i]) |
                                      static_cast<unsigned char>(bytes_[at_ + 2 * i + 1]) << 8);
        at_ += 2 * n;
        if (units.back() != u'\0') return std::nullopt;
        units.pop_back();
        return Utf8Of(units);
    }

    size_t left() const { return bytes_.size() - at_; }

  private:
    const std::string& bytes_;
    size_t at_ = 0;
};

void PutCompactIndex(std::string& out, int64_t value) {
    uint64_t v = static_cast<uint64_t>(value < 0 ? -value : value);
    unsigned char first = (value < 0 ? 0x80 : 0) | (v & 0x3F);
    v >>= 6;
    if (v) first |= 0x40;
    out += static_cast<char>(first);
    while (v) {
        unsigned char b = v & 0x7F;
        v >>= 7;
        if (v) b |= 0x80;
        out += static_cast<char>(b);
    }
}

}  // namespace

UmodDirectory ReadUmodDirectory(ReadableFile& file) {
    UmodDirectory directory;
    const std::optional<uint64_t> size = file.Size();
    if (!size || *size < kUmodTrailerSize) {
        directory.damage = "it is too short to be a mod installer";
        return directory;
    }
    unsigned char trailer[kUmodTrailerSize];
    if (!file.Seek(*size - kUmodTrailerSize) ||
        ReadFull(file, reinterpret_cast<char*>(trailer), sizeof trailer) < sizeof trailer) {
        directory.damage = "its last bytes cannot be read";
        return directory;
    }
    const uint32_t magic = LittleEndian32(trailer);
    const uint64_t at = LittleEndian32(trailer + 4);
    const uint64_t recorded = LittleEndian32(trailer + 8);
    directory.version = LittleEndian32(trailer + 12);
    const uint64_t end = *size - kUmodTrailerSize;
    if (magic != kUmodMagic) {
        directory.damage = "it does not end as a mod installer does";
        return directory;
    }
    if (recorded != *size) {
        directory.damage = "it records " + std::to_string(recorded) + " bytes but holds " +
                           std::to_string(*size) + " (a cut-off download)";
        return directory;
    }
    if (at > end) {
        directory.damage = "its directory would start past its end";
        return directory;
    }
    // The count first, then no more bytes than that many entries can take: an offset of 0 in
    // a large file would otherwise ask for a directory as large as the file.
    std::string bytes(static_cast<size_t>(std::min<uint64_t>(end - at, kCompactIndexBytes)), '\0');
    if (!file.Seek(at) || ReadFull(file, bytes.data(), bytes.size()) < bytes.size()) {
        directory.damage = "its directory cannot be read";
        return directory;
    }
    {
        DirectoryCursor head(bytes);
        const std::optional<int64_t> count = head.CompactIndex();
        if (count && *count >= 0 && *count <= kMostMembers) {
            const uint64_t most =
                kCompactIndexBytes + static_cast<uint64_t>(*count) * kLongestEntry;
            bytes.assign(static_cast<size_t>(std::min<uint64_t>(end - at, most)), '\0');
            if (!file.Seek(at) || ReadFull(file, bytes.data(), bytes.size()) < bytes.size()) {
                directory.damage = "its directory cannot be read";
                return directory;
            }
        }
    }
    DirectoryCursor cursor(bytes);
    const std::optional<int64_t> count = cursor.CompactIndex();
    // Each member takes at least a two-byte path and three values.
    if (!count || *count < 0 || *count > kMostMembers ||
        static_cast<uint64_t>(*count) > cursor.left() / 14) {
        directory.damage = "its directory holds no valid count of files";
        return directory;
    }
    for (int64_t i = 0; i < *count; ++i) {
        UmodMember member;
        const std::optional<std::string> path = cursor.String();
        const std::optional<uint32_t> offset = cursor.Uint32();
        const std::optional<uint32_t> length = cursor.Uint32();
        const std::optional<uint32_t> flags = cursor.Uint32();
        if (!path || !offset || !length || !flags) {
            directory.damage = "entry " + std::to_string(i + 1) + " of its directory is damaged";
            directory.members.clear();
            return directory;
        }
        // The contents come before the directory: a file that reaches into it, or past the
        // end, is not in the installer.
        if (*offset > at || *length > at - *offset) {
            directory.damage = "its entry for " + *path + " lies past the files' contents";
            directory.members.clear();
            return directory;
        }
        member.path = *path;
        member.offset = *offset;
        member.size = *length;
        member.flags = *flags;
        directory.members.push_back(std::move(member));
    }
    return directory;
}

std::string UmodBytes(const std::vector<std::pair<std::string, std::string>>& files,
                      uint32_t version) {
    std::string out;
    std::vector<uint32_t> offsets;
    for (const auto& [path, contents] : files) {
        offsets.push_back(static_cast<uint32_t>(out.size()));
        out += contents;
    }
    const auto directoryAt = static_cast<uint32_t>(out.size());
    PutCompactIndex(out, static_cast<int64_t>(files.size()));
    for (size_t i = 0; i < files.size(); ++i) {
        PutCompactIndex(out, static_cast<int64_t>(files[i].first.size() + 1));
        out += files[i].first;
        out += '\0';
        AppendLittleEndian32(out, offsets[i]);
        AppendLittleEndian32(out, static_cast<uint32_t>(files[i].second.size()));
        AppendLittleEndian32(out, 0);
    }
    AppendLittleEndian32(out, kUmodMagic);
    AppendLittleEndian32(out, directoryAt);
    AppendLittleEndian32(out, static_cast<uint32_t>(out.size() + 12));
    AppendLittleEndian32(out, version);
    AppendLittleEndian32(out, 0);
    return out;
}
