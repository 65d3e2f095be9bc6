#include "packages/package_needs.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "files/first_bytes.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "util/utf.h"

namespace {

constexpr uint16_t kFirstVersionWithNameLengths = 64;
// No real name is longer; a longer one is a damaged table.
constexpr int64_t kLongestName = 1024;

// One table's bytes, from its offset on, read into one buffer as the parse reaches them: a map's
// table of some hundred names in one read mostly, and no allocation a name. The file's first
// bytes, read already with its header, are taken from memory, where the name table mostly
// begins.
class TableBytes {
  public:
    TableBytes(ReadableFile& file, uint64_t fileSize, std::string_view first, uint64_t offset,
               size_t expected)
        : file_(file), size_(fileSize), first_(first), offset_(offset), expected_(expected) {}

    // Whether `n` bytes from `at` (from the table's offset) are there to read; false past the
    // end of the file or where it cannot be read.
    bool Have(size_t at, size_t n) { return at + n <= bytes_.size() || Fill(at + n); }
    unsigned char operator[](size_t at) const { return static_cast<unsigned char>(bytes_[at]); }
    const char* data() const { return bytes_.data(); }
    size_t size() const { return bytes_.size(); }

  private:
    bool Fill(size_t end) {
        if (offset_ > size_ || end > size_ - offset_) return false;
        // At least what the table is expected to take, and twice what was read, to the end.
        const size_t want = static_cast<size_t>(
            std::min<uint64_t>(std::max({end, expected_, bytes_.size() * 2}), size_ - offset_));
        size_t have = bytes_.size();
        bytes_.resize(want);
        while (have < want) {
            const uint64_t at = offset_ + have;
            if (at < first_.size()) {
                const size_t n = std::min<size_t>(want - have, first_.size() - at);
                std::copy_n(first_.data() + at, n, bytes_.data() + have);
                have += n;
                continue;
            }
            const std::optional<size_t> got = file_.ReadAt(at, bytes_.data() + have, want - have);
            if (!got || *got == 0) break;
            have += *got;
        }
        bytes_.resize(have);
        return end <= have;
    }

    ReadableFile& file_;
    uint64_t size_;
    std::string_view first_;
    uint64_t offset_;
    size_t expected_;
    std::string bytes_;
};

// The engine's compact index at `at`, which moves past it: a sign bit, a bit for more and six
// bits, then bytes of a bit for more and seven bits.
inline std::optional<int64_t> Compact(TableBytes& in, size_t& at) {
    if (!in.Have(at, 1)) return std::nullopt;
    const unsigned char first = in[at++];
    if ((first & 0x40) == 0) return (first & 0x80) ? -int64_t{first & 0x3F} : first & 0x3F;
    int64_t value = first & 0x3F;
    bool more = (first & 0x40) != 0;
    for (int shift = 6; more; shift += 7) {
        if (shift > 27 || !in.Have(at, 1)) return std::nullopt;
        const unsigned char next = in[at++];
        value |= static_cast<int64_t>(next & 0x7F) << shift;
        more = (next & 0x80) != 0;
    }
    return (first & 0x80) ? -value : value;
}

// A name of the table where it lies: its bytes, or UTF-16 units, without the closing NUL.
struct NameSpan {
    size_t at = 0;
    size_t length = 0;  // bytes, or UTF-16 units when wide
    bool wide = false;
};

// The name at `at` into `name`, moving past it and its flags; false for a broken one. Written
// in place: a span returned by value stalls the copy into the table on every name.
bool ReadName(TableBytes& in, size_t& at, uint16_t version, NameSpan& name) {
    name.wide = false;
    if (version < kFirstVersionWithNameLengths) {
        name.at = at;
        for (;;) {
            if (!in.Have(at, 1)) return false;
            const void* nul = std::memchr(in.data() + at, 0, in.size() - at);
            if (nul) {
                at = static_cast<size_t>(static_cast<const char*>(nul) - in.data());
                break;
            }
            at = in.size();
            if (static_cast<int64_t>(at - name.at) > kLongestName) return false;
        }
        name.length = at - name.at;
        if (static_cast<int64_t>(name.length) > kLongestName) return false;
        ++at;  // the NUL
    } else {
        const std::optional<int64_t> length = Compact(in, at);
        if (!length || *length == 0 || *length > kLongestName || *length < -kLongestName)
            return false;
        name.wide = *length < 0;
        const size_t units = static_cast<size_t>(name.wide ? -*length : *length);
        const size_t bytes = name.wide ? units * 2 : units;
        if (!in.Have(at, bytes)) return false;
        name.at = at;
        name.length = units - 1;
        at += bytes;
    }
    if (!in.Have(at, 4)) return false;  // the name's flags
    at += 4;
    return true;
}

std::string NameText(const TableBytes& in, const NameSpan& name) {
    if (!name.wide) return std::string(in.data() + name.at, name.length);
    std::u16string wide;
    wide.reserve(name.length);
    for (size_t i = 0; i < name.length; ++i)
        wide += static_cast<char16_t>(in[name.at + 2 * i] | in[name.at + 2 * i + 1] << 8);
    return Utf8Of(wide);
}

bool IsPackageClass(const TableBytes& in, const NameSpan& name) {
    constexpr std::string_view kPackage = "Package";
    if (name.length != kPackage.size()) return false;
    if (name.wide) return EqualsIgnoringCase(NameText(in, name), kPackage);
    return EqualsIgnoringCase(std::string_view(in.data() + name.at, name.length), kPackage);
}

}  // namespace

PackageNeeds ReadPackageNeeds(ReadableFile& file, const PackageHeader& header, uint64_t fileSize,
                              std::string_view firstBytes) {
    PackageNeeds needs;
    if (const std::optional<std::string> damage = PackageDamage(header, fileSize)) {
        needs.damage = *damage;
        return needs;
    }
    const std::string_view first =
        firstBytes.substr(0, static_cast<size_t>(std::min<uint64_t>(firstBytes.size(), fileSize)));
    if (header.names.count > 0 && header.names.offset > fileSize) {
        needs.damage = "its name table cannot be read";
        return needs;
    }
    // Some 20 bytes a name and a dozen an import, as real tables take.
    TableBytes nameBytes(file, fileSize, first, header.names.offset,
                         std::min<size_t>(header.names.count, 1u << 16) * 24);
    std::vector<NameSpan> names;
    names.reserve(std::min<size_t>(header.names.count, 1u << 16));
    std::vector<bool> packageClass;
    packageClass.reserve(names.capacity());
    size_t at = 0;
    for (uint32_t i = 0; i < header.names.count; ++i) {
        NameSpan& name = names.emplace_back();
        if (!ReadName(nameBytes, at, header.fileVersion, name)) {
            needs.damage = "its name table is broken at name " + std::to_string(i + 1);
            return needs;
        }
        packageClass.push_back(IsPackageClass(nameBytes, name));
    }
    if (header.imports.count > 0 && header.imports.offset > fileSize) {
        needs.damage = "its import table cannot be read";
        return needs;
    }
    TableBytes importBytes(file, fileSize, first, header.imports.offset,
                           std::min<size_t>(header.imports.count, 1u << 16) * 12);
    const auto valid = [&](const std::optional<int64_t>& index) {
        return index && *index >= 0 && static_cast<uint64_t>(*index) < names.size();
    };
    std::unordered_set<std::string> seen;  // in capitals
    at = 0;
    for (uint32_t i = 0; i < header.imports.count; ++i) {
        const std::optional<int64_t> classPackage = Compact(importBytes, at);
        const std::optional<int64_t> className = Compact(importBytes, at);
        std::optional<uint32_t> outer;
        if (importBytes.Have(at, 4)) {
            outer = static_cast<uint32_t>(importBytes[at] | importBytes[at + 1] << 8 |
                                          importBytes[at + 2] << 16 |
                                          static_cast<uint32_t>(importBytes[at + 3]) << 24);
            at += 4;
        }
        std::optional<int64_t> objectName;
        if (outer) objectName = Compact(importBytes, at);
        if (!valid(classPackage) || !valid(className) || !outer || !valid(objectName)) {
            // A table broken part-way names nothing for sure.
            needs.names.clear();
            needs.damage = "its import table is broken at import " + std::to_string(i + 1);
            return needs;
        }
        if (*outer != 0 || !packageClass[static_cast<size_t>(*className)]) continue;
        std::string object = NameText(nameBytes, names[static_cast<size_t>(*objectName)]);
        if (seen.insert(AsciiUppercased(object)).second) needs.names.push_back(std::move(object));
    }
    return needs;
}

std::optional<PackageNeeds> NeedsOfFile(FileSystem& files, const std::string& path,
                                        std::string& why) {
    std::unique_ptr<ReadableFile> file = files.OpenForReading(path);
    if (!file) {
        why = "cannot be read.";
        return std::nullopt;
    }
    try {
        std::string head(kPackageTableBytes, '\0');
        head.resize(ReadFull(*file, head.data(), head.size()));
        const PackageHeader header = ParsePackageHeader(head);
        const std::optional<uint64_t> size = file->Size();
        if (header.kind != PackageHeader::Kind::Package || !size) {
            why = "is no package.";
            return std::nullopt;
        }
        PackageNeeds needs = ReadPackageNeeds(*file, header, *size, head);
        if (needs.damage) {
            why = "is damaged: " + *needs.damage + ".";
            return std::nullopt;
        }
        return needs;
    } catch (const FileError&) {
        why = "could not be read to the end.";
        return std::nullopt;
    }
}
