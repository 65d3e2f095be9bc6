#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

// The game's mod installer (.ut2mod, .umod): the files' contents, then a directory, then a
// 20-byte trailer of five little-endian 32-bit values: the magic 0x9FE3C5A3, the directory's
// offset, the file's size, a version and a checksum. The directory is a compact-index count,
// then for each file its relative path (a compact-index length, that many characters with
// their closing NUL; a negative length counts UTF-16 units), its offset, size and flags.
constexpr uint32_t kUmodMagic = 0x9FE3C5A3;
constexpr size_t kUmodTrailerSize = 20;

struct UmodMember {
    std::string path;  // as the installer names it, in UTF-8, backslashes or slashes
    uint64_t offset = 0;
    uint64_t size = 0;
    uint32_t flags = 0;
};

struct UmodDirectory {
    std::vector<UmodMember> members;
    uint32_t version = 0;
    // Empty when the file is an installer whose every offset and size lies inside its
    // contents; else what is wrong, in words for the user. The checksum is not looked at: its
    // definition is not known for certain.
    std::string damage;
};

// Reads the trailer and the directory of an open installer, checking every offset and size
// against the file before a member is read. Throws FileError on a read error.
UmodDirectory ReadUmodDirectory(ReadableFile& file);

// An installer of these files, as bytes in memory, for the callers that make one (tests,
// benchmarks).
std::string UmodBytes(const std::vector<std::pair<std::string, std::string>>& files,
                      uint32_t version = 1);
