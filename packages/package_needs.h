#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "packages/package_header.h"
#include "platform/file_system.h"

// What a package needs to load: the top-level entries of its import table (outer 0) whose
// class is Package, by the names the name table gives them, each once whatever its letter case
// (real packages write "genfluid" for GenFluid.utx, "BotPack" beside "Botpack"), in table order.
// The name table: from file version 64 on each name is a compact-index length counting its
// closing NUL (negative for UTF-16), its bytes and the NUL, then 32-bit flags; before 64 the
// bytes up to a NUL, then the flags. An import: class package and class name (compact indices
// into the names), outer (32 bits), object name (compact index).
struct PackageNeeds {
    std::vector<std::string> names;
    // Why the tables cannot be read, as a damaged package's reason; none when they can.
    std::optional<std::string> damage;
};

// Reads the name and import tables of the open package of `fileSize` bytes whose header is
// `header` (a package, as ParsePackageHeader said). `firstBytes` are the file's first bytes,
// read already with the header (kPackageTableBytes of them save a read of the name table,
// which mostly follows the header). Throws FileError as the file's reads do.
constexpr size_t kPackageTableBytes = 1024;
PackageNeeds ReadPackageNeeds(ReadableFile& file, const PackageHeader& header, uint64_t fileSize,
                              std::string_view firstBytes = {});

// The needs of the package file at `path`; none, with why ("is no package.", "is damaged: …."),
// for one that cannot be read, is no package or whose tables are damaged.
std::optional<PackageNeeds> NeedsOfFile(FileSystem& files, const std::string& path,
                                        std::string& why);
