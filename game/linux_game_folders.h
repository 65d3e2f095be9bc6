#pragma once

#include <vector>

#include "game/game_locator.h"
#include "platform/environment.h"
#include "platform/file_system.h"

// The game folders a Linux player has, game by game in the table's order, as Windows paths of
// drive Z: (the root, as Wine maps it), each once and without a trailing backslash. For each
// game: its own folders under HOME (UT2004's ~/.ut2004, where the game keeps the player's
// System\UT2004.ini and Cache; UT99 469's ~/.utpg), under ${XDG_DATA_HOME:-~/.local/share}
// (the community installers' OldUnreal/UT2004 and the like) and from the root
// (/usr/local/games/ut2004, /opt/ut2004); then its folders in Steam's libraries: each of
// ~/.steam/steam and ~/.local/share/Steam, then every library its
// steamapps/libraryfolders.vdf lists, each with steamapps/common/<the game's folder>.
// HOME and XDG_DATA_HOME come from `environment`; without HOME only the system folders are
// given.
std::vector<UsualFolder> LinuxGameFolders(FileSystem& files, Environment& environment);
