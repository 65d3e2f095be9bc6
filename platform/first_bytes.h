#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/file_system.h"

// Up to `most` bytes from the start of the file, fewer when it is shorter; none when it cannot
// be opened or read.
std::optional<std::string> ReadFirstBytes(FileSystem& files, const std::string& path, size_t most);
