#pragma once

#include <string>
#include <string_view>
#include <vector>

// The redirect servers' files of a game: .uz2 (zlib chunks) for the second engine's games,
// .uz (the first engine's own four stages) for the first engine's.
enum class RedirectFormat { Uz2, Uz };

// Where on Linux a game keeps its folder: a path under HOME, under the XDG data folder
// (${XDG_DATA_HOME:-~/.local/share}) or from the root.
struct LinuxFolder {
    enum class Base { Home, Data, Root };
    Base base;
    std::string_view path;  // "/.utpg", with a leading slash
};

// A folder of packages of one extension, as a Paths= line of the game's ini names it
// ("../Maps/*.unr" is {"Maps", "unr"}).
struct GamePath {
    std::string_view folder;
    std::string_view extension;
};

// One game of the engine family, as it is installed and as its cache works. Every game keeps
// its downloads in <game>\Cache as <key>.uxx, listed in Cache\cache.ini under [Cache]; what
// differs is here.
struct Game {
    std::string_view name;     // "Unreal Tournament 2004", for the window and messages
    std::string_view mainIni;  // in System\: "UT2004.ini"
    std::string_view program;  // in System\: "UT2004.exe"
    std::string_view mapExtension;
    RedirectFormat redirect;
    // What the ini's [Core.System] Paths= lines name when the ini is missing or names none.
    std::vector<GamePath> defaultPaths;
    // The folders installers choose by default, tried in order.
    std::vector<std::string_view> windowsFolders;
    // The key of HKLM\SOFTWARE\Unreal Technology\Installed Apps with the value Folder, if any.
    std::string_view installedAppsKey;
    // The game's folders under steamapps\common of a Steam library.
    std::vector<std::string_view> steamFolders;
    std::vector<LinuxFolder> linuxFolders;
};

// The Open dialog's filter for a game's index, description and pattern each followed by "|",
// then a closing "|": "UT2004 Cache Files (cache.ini)|cache.ini||" for UT2004.
std::string IndexFileFilter(const Game& game);

// The games, UT2004 first: the order in which they are looked for.
const std::vector<Game>& Games();
// UT2004, the game of an index whose folder names no game.
const Game& DefaultGame();
