#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cache/package_classifier.h"

// A path inside a mod installer ("Maps\DM-Tarnside.ut2", "System/Tarnside.int"), checked before
// anything is written: it must be relative, lie under one of the game's own folders, and every
// part of it must name a file or folder of its own. A path that climbs out (".."), names a
// drive, a stream or a share, starts with a backslash, or holds a device name or a part that
// Windows would change (a trailing dot or blank) is refused.
struct GameRelativePath {
    std::string path;  // backslashes, the game folder's name spelled as the game spells it
    std::string why;   // empty when the path can be used; else why not, in words for the user
};

// The game's folders are the fixed ones and `classifier`'s.
GameRelativePath CheckGameRelativePath(std::string_view path, const PackageClassifier& classifier);

// The checks of CheckGameRelativePath but the game's folder: empty when every part of `path`
// can be used under the game folder, else why not.
std::string UnusablePathReason(std::string_view path);

// The parts of a path between its slashes and backslashes.
std::vector<std::string_view> PathParts(std::string_view path);

// The game's folder of this name ("maps" gives "Maps"); none for another name.
// The game's folders of packages that `classifier` names count too ("Meshes" for one game).
std::optional<std::string_view> GameFolderNamed(std::string_view name,
                                                const PackageClassifier& classifier);

// The installer's own description of the mod, which is never installed.
bool IsInstallerManifest(std::string_view path);
