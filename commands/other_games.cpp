#include "commands/other_games.h"

#include "cache/cache_paths.h"
#include "commands/startup.h"

std::vector<OtherGame> OtherGames(const CacheState& state, FileSystem& files, GameSearch& search,
                                  size_t most) {
    std::vector<OtherGame> games;
    for (const FoundIndex& found : FindUsualIndexes(files, search)) {
        if (games.size() == most) break;
        const std::optional<std::string> folder = DeriveGameFolder(found.path);
        if (!folder || (state.loaded() && SamePathIgnoringCase(*folder, state.gameFolder)))
            continue;
        // The game of the folder itself: a usual place of one game may hold another.
        const GameOfFolder game = IdentifyGame(files, *folder);
        std::string shown = *folder;
        if (shown.size() > 3) shown.pop_back();  // "C:\UnrealTournament", as Explorer shows it
        games.push_back({std::string(game.game->name) + " (" + shown + ")", found.path});
    }
    return games;
}
