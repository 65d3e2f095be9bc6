#pragma once

#include <string>
#include <vector>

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

// The registry key and value in which the game's installer records its folder.
constexpr char kInstallerKey[] = "SOFTWARE\\Unreal Technology\\Installed Apps\\UT2004";
constexpr char kInstallerValue[] = "Folder";
constexpr char kSteamKey[] = "Software\\Valve\\Steam";
constexpr char kSteamValue[] = "SteamPath";
constexpr char kSteamMachineKey[] = "SOFTWARE\\Valve\\Steam";
constexpr char kSteamMachineValue[] = "InstallPath";
// The game's folder in a Steam library.
constexpr char kSteamGameFolder[] = "steamapps\\common\\Unreal Tournament 2004";

// The game folders that the installer's registry value (its 32-bit view, then the 64-bit
// one) and Steam (its own folder, from the user's SteamPath or else the machine's
// InstallPath, then every library of steamapps\libraryfolders.vdf) name,
// in that order, each once; folders end without a backslash.
std::vector<std::string> InstalledGameFolders(GameSearch& search);

// The index paths to try for one game folder: its Cache\cache.ini, with the VirtualStore copy
// first where the search reads that and the folder lies under a Program Files folder.
std::vector<std::string> IndexPathsOfGameFolder(GameSearch& search, const std::string& folder);
