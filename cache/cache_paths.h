#pragma once

#include <string>
#include <string_view>

// The cached file of an entry: the game folder, "Cache\", the GUID, ".uxx".
std::string CachedFilePath(const std::string& gameFolder, const std::string& guid);

// False for a GUID or file name that must never become part of a path: one holding a
// backslash, a slash or a colon, which would reach into another folder or stream.
bool IsUsableInPath(std::string_view name);
