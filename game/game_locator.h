#pragma once

#include <string>
#include <vector>

#include "game/game_table.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/registry.h"

// What the search for an installed game reads: the registry, the environment and files.
struct GameSearch {
    FileSystem& files;
    Registry& registry;
    Environment& environment;
    // Windows redirects an old program's writes under Program Files to the user's VirtualStore
    // and shows it the merged view; the x64 build is not redirected, so it looks there itself.
    bool readsVirtualStore;
};

// A folder where a game of the table is usually installed.
struct UsualFolder {
    const Game* game;
    std::string folder;  // without a trailing backslash
};

// The registry key under which the games' installers record their folders, each in a key of
// its own (UT2004's: ...\Installed Apps\UT2004) with the value Folder.
constexpr char kInstalledAppsKey[] = "SOFTWARE\\Unreal Technology\\Installed Apps\\";
constexpr char kInstallerValue[] = "Folder";
constexpr char kSteamKey[] = "Software\\Valve\\Steam";
constexpr char kSteamValue[] = "SteamPath";
constexpr char kSteamMachineKey[] = "SOFTWARE\\Valve\\Steam";
constexpr char kSteamMachineValue[] = "InstallPath";
// Where a Steam library keeps its games' folders.
constexpr char kSteamGamesFolder[] = "steamapps\\common\\";

// The folders of every game of the table, game by game in the table's order, each game's in
// this order: the folders its installers choose by default, the folder its installer recorded
// in the registry (the 32-bit view, then the 64-bit one), and its folders in Steam's libraries
// (Steam's own folder, from the user's SteamPath or else the machine's InstallPath, then every
// library of steamapps\libraryfolders.vdf). Each folder once.
std::vector<UsualFolder> InstalledGameFolders(GameSearch& search);

// The index paths to try for one game folder: its Cache\cache.ini (the cache folder its ini
// names), with the VirtualStore copy first where the search reads that and the folder lies
// under a Program Files folder.
std::vector<std::string> IndexPathsOfGameFolder(GameSearch& search, const UsualFolder& usual);

// The libraries Steam lists in `root`\steamapps\libraryfolders.vdf, as written there; none
// when the file cannot be read or does not parse.
std::vector<std::string> ListedSteamLibraries(FileSystem& files, const std::string& root);
