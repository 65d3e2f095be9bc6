#pragma once

#include <string>
#include <string_view>

// The cached file of an entry: the game folder, "Cache\", the GUID, ".uxx".
std::string CachedFilePath(const std::string& gameFolder, const std::string& guid);

// False for a GUID or file name that must never become part of a path: one holding a
// backslash, a slash or a colon, which would reach into another folder or stream, a NUL byte,
// which would cut the path short, or a device name of Windows such as NUL.u or com1.
bool IsUsableInPath(std::string_view name);
