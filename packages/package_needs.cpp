#include "packages/package_needs.h"

#include <algorithm>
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

// Bytes of the file from an offset on, a block at a time; the file's first bytes, read already
// with its header, are taken from memory, where the name table mostly lies.
class TableReader {
  public:
    TableReader(ReadableFile& file, uint64_t fileSize, std::string_view first)
        : file_(file), size_(fileSize), first_(first) {}

    // False when the offset lies past the end or the file cannot seek there.
    bool At(uint64_t offset) {
        if (offset > size_) return false;
        filled_ = used_ = 0;
        if (offset < first_.size()) {
            inFirst_ = true;
            firstAt_ = static_cast<size_t>(offset);
            return true;
        }
        inFirst_ = false;
        return file_.Seek(offset);
    }
    // The next byte; none at the end of the file.
    std::optional<unsigned char> Byte() {
        if (inFirst_) {
            if (firstAt_ < first_.size()) return static_cast<unsigned char>(first_[firstAt_++]);
            // Past what was read with the header: the file goes on from there.
            inFirst_ = false;
            if (!file_.Seek(first_.size())) return std::nullopt;
        }
        if (used_ == filled_) {
            filled_ = ReadFull(file_, block_, sizeof block_);
            used_ = 0;
            if (filled_ == 0) return std::nullopt;
        }
        return static_cast<unsigned char>(block_[used_++]);
    }
    std::optional<uint32_t> Int32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            const std::optional<unsigned char> b = Byte();
            if (!b) return std::nullopt;
            value |= static_cast<uint32_t>(*b) << (8 * i);
        }
        return value;
    }
    // The engine's compact index: a sign bit, a bit for more and six bits, then bytes of a bit
    // for more and seven bits.
    std::optional<int64_t> Compact() {
        const std::optional<unsigned char> first = Byte();
        if (!first) return std::nullopt;
        int64_t value = *first & 0x3F;
        bool more = (*first & 0x40) != 0;
        for (int shift = 6; more; shift += 7) {
            const std::optional<unsigned char> next = Byte();
            if (!next || shift > 27) return std::nullopt;
            value |= static_cast<int64_t>(*next & 0x7F) << shift;
            more = (*next & 0x80) != 0;
        }
        return (*first & 0x80) ? -value : value;
    }

  private:
    ReadableFile& file_;
    uint64_t size_;
    std::string_view first_;
    bool inFirst_ = false;
    size_t firstAt_ = 0;
    // Small: the tables of most packages are some hundred bytes, and a read copies its block.
    char block_[1024];
    size_t filled_ = 0, used_ = 0;
};

std::optional<std::string> ReadName(TableReader& in, uint16_t version) {
    std::string name;
    if (version < kFirstVersionWithNameLengths) {
        for (;;) {
            const std::optional<unsigned char> b = in.Byte();
            if (!b) return std::nullopt;
            if (*b == 0) break;
            if (static_cast<int64_t>(name.size()) >= kLongestName) return std::nullopt;
            name += static_cast<char>(*b);
        }
    } else {
        const std::optional<int64_t> length = in.Compact();
        if (!length || *length == 0 || *length > kLongestName || *length < -kLongestName)
            return std::nullopt;
        if (*length > 0) {
            for (int64_t i = 0; i < *length; ++i) {
                const std::optional<unsigned char> b = in.Byte();
                if (!b) return std::nullopt;
                if (i + 1 < *length) name += static_cast<char>(*b);
            }
        } else {
            // UTF-16 little-endian, its NUL included.
            std::u16string wide;
            for (int64_t i = 0; i < -*length; ++i) {
                const std::optional<unsigned char> lo = in.Byte(), hi = in.Byte();
                if (!lo || !hi) return std::nullopt;
                if (i + 1 < -*length) wide += static_cast<char16_t>(*lo | *hi << 8);
            }
            name = Utf8Of(wide);
        }
    }
    if (!in.Int32()) return std::nullopt;  // the name's flags
    return name;
}

}  // namespace

PackageNeeds ReadPackageNeeds(ReadableFile& file, const PackageHeader& header, uint64_t fileSize,
                              std::string_view firstBytes) {
    PackageNeeds needs;
    if (const std::optional<std::string> damage = PackageDamage(header, fileSize)) {
        needs.damage = *damage;
        return needs;
    }
    TableReader in(file, fileSize,
                   firstBytes.substr(0, std::min<uint64_t>(firstBytes.size(), fileSize)));
    std::vector<std::string> names;
    names.reserve(header.names.count);
    if (header.names.count > 0 && !in.At(header.names.offset)) {
        needs.damage = "its name table cannot be read";
        return needs;
    }
    for (uint32_t i = 0; i < header.names.count; ++i) {
        std::optional<std::string> name = ReadName(in, header.fileVersion);
        if (!name) {
            needs.damage = "its name table is broken at name " + std::to_string(i + 1);
            return needs;
        }
        names.push_back(std::move(*name));
    }
    if (header.imports.count > 0 && !in.At(header.imports.offset)) {
        needs.damage = "its import table cannot be read";
        return needs;
    }
    const auto nameAt = [&](const std::optional<int64_t>& index) -> const std::string* {
        if (!index || *index < 0 || static_cast<uint64_t>(*index) >= names.size()) return nullptr;
        return &names[static_cast<size_t>(*index)];
    };
    std::unordered_set<std::string> seen;  // in capitals
    for (uint32_t i = 0; i < header.imports.count; ++i) {
        const std::optional<int64_t> classPackage = in.Compact(), className = in.Compact();
        const std::optional<uint32_t> outer = in.Int32();
        const std::optional<int64_t> objectName = in.Compact();
        const std::string* cls = nameAt(className);
        const std::string* object = nameAt(objectName);
        if (!classPackage || !outer || !cls || !object || !nameAt(classPackage)) {
            // A table broken part-way names nothing for sure.
            needs.names.clear();
            needs.damage = "its import table is broken at import " + std::to_string(i + 1);
            return needs;
        }
        if (*outer != 0 || !EqualsIgnoringCase(*cls, "Package")) continue;
        if (seen.insert(AsciiUppercased(*object)).second) needs.names.push_back(*object);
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
