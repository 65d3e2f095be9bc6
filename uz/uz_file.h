#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "uz/uz_tasks.h"

// The .uz file of the first engine's redirect servers: int32 1234, the package's file name
// (a compact-index length counting its closing NUL, the name's ANSI bytes, the NUL), then the
// file's bytes through four stages: runs of equal bytes, the block sort, move-to-front and the
// Huffman stage. The bytes are the same as the game's own tool writes.
constexpr unsigned kUzSignature = 1234;

// The .uz file of `bytes`, named `name` (the package's file name, in the file's ANSI bytes).
// With `tasks`, each stage's work on blocks runs side by side; the bytes are the same either
// way. MakeUzFiles makes many files side by side.
std::string UzFileOf(std::string_view name, std::string_view bytes, const UzTasks& tasks = {});

struct UzContents {
    std::string name;   // as the file holds it, ANSI bytes
    std::string bytes;  // the package
};

// The name and the bytes of a .uz file; every stage is checked, and a fault throws UzDamaged
// with what is wrong, before anything is given, as does a file that unpacks to more than
// `mostBytes` (an install's bound against files made to fill the disk).
UzContents UzContentsOf(std::string_view file, uint64_t mostBytes = UINT64_MAX);

// True when the file's first bytes are a .uz file's signature.
bool LooksLikeUz(std::string_view firstBytes);

// The package name a .uz file's first bytes hold after its signature, as ANSI bytes; none
// when they hold no whole name.
std::optional<std::string> UzNameOf(std::string_view firstBytes);
