#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the first bytes of a file say about it as an Unreal package: the tag 0x9E2A83C1
// (little-endian), a 16-bit file version and a 16-bit licensee version, the package flags,
// the name, export and import counts and offsets (six 32-bit values), and from file version 68
// on the package's GUID at offset 36, which is how the game tells two versions of a package
// apart. Only these bytes are read.
struct PackageHeader {
    enum class Kind {
        NotPackage,  // another tag
        TooShort,    // fewer bytes than the header needs
        Package,
    };
    Kind kind = Kind::NotPackage;
    uint16_t fileVersion = 0;
    uint16_t licenseeVersion = 0;
    // From file version 68 on; an older package has none.
    std::optional<std::array<uint32_t, 4>> guid;
};

// Bytes a header needs at most: up to the end of the GUID.
constexpr size_t kPackageHeaderBytes = 52;

PackageHeader ParsePackageHeader(std::string_view firstBytes);

// The GUID as the cache names its files: 32 upper-case hex digits, each of its four 32-bit
// parts in turn.
std::string GuidText(const std::array<uint32_t, 4>& guid);
