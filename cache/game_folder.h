#pragma once

#include <optional>
#include <string>

// The game folder of an index path: the path less its file name and the folder that holds
// it, ending in a backslash ("C:\UT2004\Cache\cache.ini" gives "C:\UT2004\"). Only the
// backslash separates. None for a path with too few backslashes to have one, such as
// "C:\cache.ini" or a bare file name: an empty or relative game folder would resolve
// against the current folder.
std::optional<std::string> DeriveGameFolder(const std::string& indexPath);
