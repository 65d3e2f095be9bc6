#pragma once

#include <string>
#include <string_view>

#include "cache/game_layout.h"
#include "game/game_table.h"
#include "platform/file_system.h"

// A game folder as the game there sees it: which game it is, and what its main ini says of
// its folders and cache.
struct GameOfFolder {
    const Game* game = &DefaultGame();
    GameLayout layout;
    // The main ini read, by its whole path; empty when the folder has none.
    std::string ini;
};

// The game of a folder: the first game of the table whose System\<main ini> the folder holds,
// else UT2004; with the layout of that ini, or of the game's defaults without one.
GameOfFolder IdentifyGame(FileSystem& files, const std::string& gameFolder);

// The layout of `game` in `gameFolder`: that of its main ini there, else its defaults.
GameLayout LayoutOfGameFolder(FileSystem& files, const std::string& gameFolder, const Game& game);

// The layout a game's ini gives. UT2004 keeps its classic table of kinds whatever the ini
// says; every other game takes the folder of each extension from the [Core.System] Paths=
// lines ("../Maps/*.unr"), the first line for an extension winning, and the game's defaults
// when it names none. Lines that leave the game folder or name no "*.ext" are passed over.
// CachePath ("../Cache") names the cache folder when it is one folder of the game folder, and
// CacheExt (".uxx") the cached files' extension.
GameLayout LayoutFromIni(const Game& game, std::string_view iniText);
