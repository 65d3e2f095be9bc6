#include "packages/package_header.h"

#include <cstdio>

#include "files/first_bytes.h"
#include "platform/file_error.h"
#include "util/count_text.h"
#include "util/little_endian.h"

namespace {

// Every game of the family writes the first tag; Killing Floor's packages (and so its studio's
// Red Orchestra's) write the second, with the same header after it.
constexpr uint32_t kTag = 0x9E2A83C1;
constexpr uint32_t kKillingFloorTag = 0x9E2A83C2;
constexpr uint16_t kFirstVersionWithGuid = 68;
constexpr size_t kGuidOffset = 36;
constexpr size_t kGenerationsOffset = 52;
// Tag, versions, flags and the six counts and offsets.
constexpr size_t kFixedPart = 36;

// The fewest bytes an entry of each table takes. A name: a one-byte length (or an empty
// NUL-ended string in old packages) and 32-bit flags. An import: class package and class
// name (compact indices), the package (32 bits) and the object's name (compact index). An
// export: class, super (compact), package (32 bits), name (compact), flags (32 bits) and the
// serial size (compact). A generation: export count and name count, 32 bits each.
constexpr uint64_t kLeastName = 5;
constexpr uint64_t kLeastImport = 7;
constexpr uint64_t kLeastExport = 12;
constexpr uint64_t kGenerationBytes = 8;
constexpr uint64_t kGuidBytes = 16;

uint16_t Little16(std::string_view bytes, size_t at) {
    return static_cast<uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                 static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace

PackageHeader ParsePackageHeader(std::string_view firstBytes) {
    PackageHeader header;
    if (firstBytes.size() < 4) {
        header.kind = PackageHeader::Kind::TooShort;
        return header;
    }
    const uint32_t tag = LittleEndian32(firstBytes.data() + 0);
    if (tag != kTag && tag != kKillingFloorTag) return header;
    if (firstBytes.size() < kFixedPart) {
        header.kind = PackageHeader::Kind::TooShort;
        return header;
    }
    header.fileVersion = Little16(firstBytes, 4);
    header.licenseeVersion = Little16(firstBytes, 6);
    header.flags = LittleEndian32(firstBytes.data() + 8);
    header.names = {LittleEndian32(firstBytes.data() + 12), LittleEndian32(firstBytes.data() + 16)};
    header.exports = {LittleEndian32(firstBytes.data() + 20),
                      LittleEndian32(firstBytes.data() + 24)};
    header.imports = {LittleEndian32(firstBytes.data() + 28),
                      LittleEndian32(firstBytes.data() + 32)};
    header.kind = PackageHeader::Kind::Package;
    if (header.fileVersion < kFirstVersionWithGuid) {
        if (firstBytes.size() < kGuidOffset + 8) {
            header.kind = PackageHeader::Kind::TooShort;
            return header;
        }
        header.heritage = {LittleEndian32(firstBytes.data() + kGuidOffset),
                           LittleEndian32(firstBytes.data() + kGuidOffset + 4)};
        return header;
    }
    if (firstBytes.size() < kGenerationsOffset + 4) {
        header.kind = PackageHeader::Kind::TooShort;
        return header;
    }
    header.guid = std::array<uint32_t, 4>{LittleEndian32(firstBytes.data() + kGuidOffset),
                                          LittleEndian32(firstBytes.data() + kGuidOffset + 4),
                                          LittleEndian32(firstBytes.data() + kGuidOffset + 8),
                                          LittleEndian32(firstBytes.data() + kGuidOffset + 12)};
    header.generations = LittleEndian32(firstBytes.data() + kGenerationsOffset);
    return header;
}

bool ReadHeritageGuid(ReadableFile& file, PackageHeader& header, uint64_t resumeAt) {
    if (header.kind != PackageHeader::Kind::Package || header.guid || header.heritage.count == 0)
        return false;
    const uint64_t at = header.heritage.offset + (header.heritage.count - 1) * kGuidBytes;
    char bytes[kGuidBytes];
    bool read = false;
    try {
        read = file.Seek(at) && ReadFull(file, bytes, sizeof bytes) == sizeof bytes;
    } catch (const FileError&) {
        read = false;
    }
    // The caller reads on where it stood, or learns that it cannot.
    if (!file.Seek(resumeAt)) return false;
    if (!read) return false;
    header.guid = std::array<uint32_t, 4>{LittleEndian32(bytes), LittleEndian32(bytes + 4),
                                          LittleEndian32(bytes + 8), LittleEndian32(bytes + 12)};
    return true;
}

std::string GuidText(const std::array<uint32_t, 4>& guid) {
    char text[33];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", static_cast<unsigned>(guid[0]),
                  static_cast<unsigned>(guid[1]), static_cast<unsigned>(guid[2]),
                  static_cast<unsigned>(guid[3]));
    return text;
}

std::optional<std::string> PackageDamage(const PackageHeader& header, uint64_t fileSize) {
    if (header.kind != PackageHeader::Kind::Package) return std::nullopt;
    struct Reach {
        const char* what;
        uint64_t end;
    };
    const auto table = [](const PackageHeader::Table& t, uint64_t least) {
        return t.count == 0 ? 0 : t.offset + t.count * least;
    };
    const Reach reaches[] = {
        {"list of generations",
         header.generations ? kGenerationsOffset + 4 + *header.generations * kGenerationBytes : 0},
        {"heritage table", table(header.heritage, kGuidBytes)},
        {"name table", table(header.names, kLeastName)},
        {"import table", table(header.imports, kLeastImport)},
        {"export table", table(header.exports, kLeastExport)},
    };
    for (const Reach& reach : reaches)
        if (reach.end > fileSize)
            return std::string("its ") + reach.what + " reaches past its end: it needs at least " +
                   CountText(reach.end, "byte", "bytes") + ", the file has " +
                   CountText(fileSize, "byte", "bytes");
    return std::nullopt;
}

PackageHeader ReadPackageHeaderAt(FileSystem& files, const std::string& path,
                                  std::optional<uint64_t>* size) {
    FirstBytes first = ReadFirstBytesAndSize(files, path, kPackageHeaderBytes, true);
    if (size) *size = first.size;
    if (!first.bytes) return {};
    PackageHeader header = ParsePackageHeader(*first.bytes);
    if (header.kind == PackageHeader::Kind::Package && first.file)
        ReadHeritageGuid(*first.file, header, first.bytes->size());
    return header;
}
