#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/cache_state.h"
#include "game/game_locator.h"
#include "platform/platform.h"

// An index that exists in a usual place of a game.
struct FoundIndex {
    const Game* game;
    std::string path;
};

// What start-up leaves for the window once it shows.
struct StartupOutcome {
    // A box about the path given on the command line, to show over the visible window.
    std::optional<std::string> deferredError;
    // The Cache folder of the installation found, whether or not its index was loaded; empty
    // when none was found.
    std::string installationCache;
};

// The indexes that exist in the usual places: the default index (UT2004's), then every
// game's folders of InstalledGameFolders, each folder's first index path that exists.
std::vector<FoundIndex> FindUsualIndexes(FileSystem& files, GameSearch& search);

// The note the empty list shows when no index was found anywhere.
extern const char kNoIndexFoundHint[];
// The note the empty list shows when the index found is held open by another program.
std::string HeldIndexHint(const std::string& path);

// Start-up: clears the table, then loads the first index that these yield, in order: the
// path given on the command line (an index, or a game folder for its Cache\cache.ini); the
// default index, which decides alone when it exists; then FindUsualIndexes's: the community
// installer's folder, the folder the game's installer recorded in the registry and Steam's
// libraries, UT2004's first and then each other game's. The first index found that exists
// decides: it loads when it opens shared with nobody, and otherwise nothing is loaded, as when
// the game holds it open, and the list says so. With nothing found anywhere, the list says
// where to look.
StartupOutcome LoadIndexAtStartup(CacheState& state, Platform& platform, GameSearch& search,
                                  const std::optional<std::string>& argument);

// The index a command-line argument or a dropped path names: the file itself (an existing
// file, or any path ending in .ini), else the folder's Cache\cache.ini, or its own
// cache.ini for a Cache folder that holds one.
std::string IndexPathOfArgument(FileSystem& files, const std::string& argument);
