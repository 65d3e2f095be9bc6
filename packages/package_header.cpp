#include "packages/package_header.h"

#include <cstdio>

namespace {

constexpr uint32_t kTag = 0x9E2A83C1;
constexpr uint16_t kFirstVersionWithGuid = 68;
constexpr size_t kGuidOffset = 36;
// Tag, versions, flags and the six counts and offsets.
constexpr size_t kFixedPart = 36;

uint32_t Little32(std::string_view bytes, size_t at) {
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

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
    if (Little32(firstBytes, 0) != kTag) return header;
    if (firstBytes.size() < kFixedPart) {
        header.kind = PackageHeader::Kind::TooShort;
        return header;
    }
    header.fileVersion = Little16(firstBytes, 4);
    header.licenseeVersion = Little16(firstBytes, 6);
    header.kind = PackageHeader::Kind::Package;
    if (header.fileVersion < kFirstVersionWithGuid) return header;
    if (firstBytes.size() < kGuidOffset + 16) {
        header.kind = PackageHeader::Kind::TooShort;
        return header;
    }
    header.guid = std::array<uint32_t, 4>{
        Little32(firstBytes, kGuidOffset), Little32(firstBytes, kGuidOffset + 4),
        Little32(firstBytes, kGuidOffset + 8), Little32(firstBytes, kGuidOffset + 12)};
    return header;
}

std::string GuidText(const std::array<uint32_t, 4>& guid) {
    char text[33];
    std::snprintf(text, sizeof text, "%08X%08X%08X%08X", static_cast<unsigned>(guid[0]),
                  static_cast<unsigned>(guid[1]), static_cast<unsigned>(guid[2]),
                  static_cast<unsigned>(guid[3]));
    return text;
}
