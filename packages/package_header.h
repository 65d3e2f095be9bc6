#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"

// What the first bytes of a file say about it as an Unreal package: the tag 0x9E2A83C1
// (little-endian; Killing Floor's packages begin 0x9E2A83C2, laid out alike), a 16-bit file version
// and a 16-bit licensee version, the package flags, the name, export and import counts and offsets
// (six 32-bit values), and from file version 68 on the package's GUID at offset 36, which is how
// the game tells two versions of a package apart, and its generation count at offset 52: how many
// times it was saved with new exports or names, the N of a cache key "GUID-N". A package of the
// first engine older than 68 (61 to 67) has instead the count and offset of its heritage table at
// 36: the GUIDs it was saved under, 16 bytes each, the last its own. Only these bytes are read.
struct PackageHeader {
    enum class Kind {
        NotPackage,  // another tag
        TooShort,    // fewer bytes than the header needs
        Package,
    };
    Kind kind = Kind::NotPackage;
    uint16_t fileVersion = 0;
    uint16_t licenseeVersion = 0;
    // 0x1 AllowDownload, 0x2 ClientOptional, 0x4 ServerSideOnly: what a server may send.
    uint32_t flags = 0;
    struct Table {
        uint32_t count = 0;
        uint32_t offset = 0;
    };
    Table names, exports, imports;
    // Before file version 68.
    Table heritage;
    // From file version 68 on; an older package has none.
    std::optional<std::array<uint32_t, 4>> guid;
    std::optional<uint32_t> generations;
};

// Bytes a header needs at most: up to the generation count.
constexpr size_t kPackageHeaderBytes = 56;

PackageHeader ParsePackageHeader(std::string_view firstBytes);

// For a package before file version 68: reads its own GUID, the last of its heritage table,
// from the open file into `header.guid`, then sets the file to read on at `resumeAt`. False,
// with the header unchanged, when the table is empty or cannot be read. Throws nothing.
bool ReadHeritageGuid(ReadableFile& file, PackageHeader& header, uint64_t resumeAt);

// The header of the file at `path`, in one open, with a first-engine package's GUID from its
// heritage table; NotPackage when it cannot be read. `size`, when given, takes the file's size.
PackageHeader ReadPackageHeaderAt(FileSystem& files, const std::string& path,
                                  std::optional<uint64_t>* size = nullptr);

// The GUID as the cache names its files: 32 upper-case hex digits, each of its four 32-bit
// parts in turn.
std::string GuidText(const std::array<uint32_t, 4>& guid);

// Why a package of `fileSize` bytes with this header cannot be whole: a table (or the list of
// generations) that by the header reaches past the end of the file, as in a download cut
// short. Each entry of a table is taken at the fewest bytes the format allows, so a whole
// package is never called damaged. None when nothing reaches past the end.
std::optional<std::string> PackageDamage(const PackageHeader& header, uint64_t fileSize);
