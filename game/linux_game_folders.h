#pragma once

#include <string>
#include <vector>

#include "platform/environment.h"
#include "platform/file_system.h"

// The game folders a Linux player has, in the order they are tried, as Windows paths of drive
// Z: (the root, as Wine maps it), each once and without a trailing backslash:
// - ~/.ut2004, where the game keeps the player's own files (System\UT2004.ini, Cache);
// - ${XDG_DATA_HOME:-~/.local/share}/OldUnreal/UT2004, where the community installer of 2026
//   puts the game;
// - /usr/local/games/ut2004 and /opt/ut2004, where older installers put it;
// - Steam's: each of ~/.steam/steam and ~/.local/share/Steam, then every library its
//   steamapps/libraryfolders.vdf lists, each with steamapps/common/Unreal Tournament 2004.
// HOME and XDG_DATA_HOME come from `environment`; without HOME only the system folders are
// given.
std::vector<std::string> LinuxGameFolders(FileSystem& files, Environment& environment);
