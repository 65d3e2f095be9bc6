#pragma once

#include <string>
#include <vector>

#include "commands/cache_state.h"
#include "game/game_locator.h"

// A game's cache found in a usual place, offered by the File menu beside the one loaded.
struct OtherGame {
    std::string label;  // "Unreal Tournament (C:\UnrealTournament)"
    std::string index;  // the path to load
};

// The games found in their usual places (start-up's order) whose game folder is not the one
// loaded, each folder once; at most `most`.
std::vector<OtherGame> OtherGames(const CacheState& state, FileSystem& files, GameSearch& search,
                                  size_t most);
