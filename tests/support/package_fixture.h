#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The bytes of an Unreal package laid out as the game saves one: the header (tag, file
// version, licensee version, flags, the name, export and import counts and offsets), from
// version 68 on the GUID, the generation count and one (exports, names) pair per generation,
// then the name table, `body` standing for the objects' data, the import table and the export
// table. Every table lies inside the file, so a prefix of it (a download cut short) loses the
// export table first, and a smaller body (a server's stripped copy) keeps the GUID. Before
// version 68 (the first engine's 61 to 67) the header gives the heritage table's count and
// offset instead, and the table, one GUID per generation with `guid` the last, ends the file.
// The licensee version is UT2004's 29 unless given: the first engine's games write 0, and
// Unreal 227 writes 227. The tag is the family's own unless given: Killing Floor's packages
// (and its studio's Red Orchestra's) begin with kKillingFloorPackageTag.
constexpr uint32_t kPackageTag = 0x9E2A83C1;
constexpr uint32_t kKillingFloorPackageTag = 0x9E2A83C2;
// `needs` are the packages it imports beside Core, each a top-level import of class Package, as
// a map imports its texture and sound packages; names from version 64 on carry their length,
// before it they end at their NUL. `groups` more names and as many imports of groups inside
// Core (class Package, not top level), as a real map's tables hold hundreds of names and the
// groups of the packages it uses, none of them a package it needs.
inline std::string PackageFixture(uint16_t version, const std::array<uint32_t, 4>& guid,
                                  const std::string& body, uint32_t generations = 1,
                                  uint16_t licensee = 29, uint32_t tag = kPackageTag,
                                  const std::vector<std::string>& needs = {}, uint32_t groups = 0) {
    const auto le32 = [](uint32_t value) {
        std::string bytes;
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // The engine's compact index, for indices past 63.
    const auto compact = [](uint32_t value) {
        std::string bytes(1, static_cast<char>((value & 0x3F) | (value > 0x3F ? 0x40 : 0)));
        for (value >>= 6; value > 0; value >>= 7)
            bytes += static_cast<char>((value & 0x7F) | (value > 0x7F ? 0x80 : 0));
        return bytes;
    };
    std::vector<std::string> nameList{"None", "Core", "Package"};
    for (const std::string& need : needs) nameList.push_back(need);
    for (uint32_t g = 0; g < groups; ++g) nameList.push_back("Group" + std::to_string(1000 + g));
    const uint32_t kNames = static_cast<uint32_t>(nameList.size());
    const uint32_t kImports = static_cast<uint32_t>(2 + needs.size() + groups), kExports = 1;
    std::string names;
    for (const std::string& name : nameList) {
        if (version >= 64) names += static_cast<char>(name.size() + 1);
        names += name + '\0' + le32(0x00070010);
    }
    // Class package, class name (compact indices), package (32 bits), object name (compact).
    std::string imports = std::string("\x01\x02", 2) + le32(0) + "\x01" +
                          std::string("\x01\x02", 2) + le32(0xFFFFFFFF) + "\x02";
    for (size_t i = 0; i < needs.size(); ++i)
        imports += std::string("\x01\x02", 2) + le32(0) + compact(static_cast<uint32_t>(3 + i));
    // Inside the first import (Core): outer -1.
    for (uint32_t g = 0; g < groups; ++g)
        imports += std::string("\x01\x02", 2) + le32(0xFFFFFFFF) +
                   compact(static_cast<uint32_t>(3 + needs.size() + g));
    // Class, super (compact), package (32 bits), name (compact), flags, serial size 0.
    const std::string exports =
        std::string("\x7F\x00", 2) + le32(0) + "\x02" + le32(0x70004) + std::string(1, '\0');

    std::string identity, heritage;
    if (version >= 68) {
        for (uint32_t part : guid) identity += le32(part);
        identity += le32(generations);
        for (uint32_t g = 0; g < generations; ++g) identity += le32(kExports) + le32(kNames);
    } else {
        // The GUIDs of earlier saves, each its own, then the package's.
        for (uint32_t g = 1; g < generations; ++g)
            for (uint32_t part : guid) heritage += le32(part ^ (0x01010101u * g));
        for (uint32_t part : guid) heritage += le32(part);
        identity = le32(generations) + le32(0);  // the offset is filled in below
    }
    const uint32_t nameOffset = static_cast<uint32_t>(36 + identity.size());
    const uint32_t importOffset = static_cast<uint32_t>(nameOffset + names.size() + body.size());
    const uint32_t exportOffset = static_cast<uint32_t>(importOffset + imports.size());
    if (version < 68)
        identity = le32(generations) + le32(static_cast<uint32_t>(exportOffset + exports.size()));
    std::string bytes =
        le32(tag) + le32(version | (static_cast<uint32_t>(licensee) << 16)) + le32(0x1);
    bytes += le32(kNames) + le32(nameOffset) + le32(kExports) + le32(exportOffset) +
             le32(kImports) + le32(importOffset);
    return bytes + identity + names + body + imports + exports + heritage;
}
