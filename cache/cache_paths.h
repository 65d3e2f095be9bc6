#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "cache/game_layout.h"
#include "util/windows_path.h"

// The paths of the game's cache and folders: the game folder of an index, the index, a cached
// file, where Move puts a package. Paths are Windows paths built by plain concatenation
// (util/windows_path.h holds the rules of names and paths); a game folder is absolute and
// ends in a backslash.

// The game folder of an index path: the path less its file name and the folder that holds
// it, ending in a backslash ("C:\UT2004\Cache\cache.ini" gives "C:\UT2004\"). Only the
// backslash separates. None for a path with too few backslashes to have one, such as
// "C:\cache.ini" or a bare file name: an empty or relative game folder would resolve
// against the current folder.
std::optional<std::string> DeriveGameFolder(const std::string& indexPath);

// The index file of a game folder: its "Cache\cache.ini", the layout's cache folder in
// general.
std::string IndexPathFor(const std::string& gameFolder, const GameLayout& layout);

// The cached file of an entry: the game folder, "Cache\", the GUID, ".uxx" (the layout's
// cache folder and extension).
std::string CachedFilePath(const std::string& gameFolder, const GameLayout& layout,
                           const std::string& guid);

// Where Move puts a package: the game folder, its kind's folder, "\", the file name.
std::string DestinationPath(const std::string& gameFolder, std::string_view folder,
                            const std::string& fileName);
// A folder of the game, as DestinationPath's paths begin: the game folder, the folder, "\".
std::string FolderPath(const std::string& gameFolder, std::string_view folder);
