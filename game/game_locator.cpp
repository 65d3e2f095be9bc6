#include "game/game_locator.h"

#include <algorithm>
#include <optional>

#include "cache/cache_paths.h"
#include "files/first_bytes.h"
#include "game/game_of_folder.h"
#include "game/steam_library_folders.h"

namespace {

// A folder as Windows spells it: backslashes (Steam writes forward slashes), no trailing one
// unless it is a drive's root.
std::string NormalFolder(std::string folder) {
    std::replace(folder.begin(), folder.end(), '/', '\\');
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

void AddOnce(std::vector<UsualFolder>& folders, const Game& game, std::string folder) {
    if (folder.empty()) return;
    for (const UsualFolder& known : folders)
        if (SamePathIgnoringCase(known.folder, folder)) return;
    folders.push_back({&game, std::move(folder)});
}

// True when `path` lies inside `folder`.
bool IsUnder(const std::string& path, const std::string& folder) {
    const std::string prefix = NormalFolder(folder);
    return path.size() > prefix.size() + 1 && path[prefix.size()] == '\\' &&
           SamePathIgnoringCase(std::string_view(path).substr(0, prefix.size()), prefix);
}

// Steam's own folder and its libraries, each once; none without Steam.
std::vector<std::string> SteamLibraries(GameSearch& search) {
    std::optional<std::string> steam = search.registry.ReadString(
        Registry::Root::CurrentUser, kSteamKey, kSteamValue, Registry::View::Bits64);
    // Where the user's value is missing (Steam not started by this user yet), the folder its
    // installer recorded for the machine; a 32-bit installer's key lives in the 32-bit view.
    for (const Registry::View view : {Registry::View::Bits32, Registry::View::Bits64}) {
        if (steam) break;
        steam = search.registry.ReadString(Registry::Root::LocalMachine, kSteamMachineKey,
                                           kSteamMachineValue, view);
    }
    std::vector<std::string> libraries;
    if (!steam) return libraries;
    libraries.push_back(NormalFolder(*steam));
    for (const std::string& library : ListedSteamLibraries(search.files, libraries.front())) {
        const std::string folder = NormalFolder(library);
        const bool known = std::any_of(libraries.begin(), libraries.end(), [&](const auto& l) {
            return SamePathIgnoringCase(l, folder);
        });
        if (!known) libraries.push_back(folder);
    }
    return libraries;
}

}  // namespace

std::vector<std::string> ListedSteamLibraries(FileSystem& files, const std::string& root) {
    const std::string listing = AsFolder(root) + "steamapps\\libraryfolders.vdf";
    // Steam's file is a few kilobytes; a larger one is not it.
    constexpr size_t kLargest = 1 << 20;
    const std::optional<std::string> text = ReadFirstBytes(files, listing, kLargest + 1);
    if (!text || text->size() > kLargest) return {};
    return ParseLibraryFolders(*text).value_or(std::vector<std::string>{});
}

std::vector<UsualFolder> InstalledGameFolders(GameSearch& search) {
    std::vector<UsualFolder> folders;
    const std::vector<std::string> libraries = SteamLibraries(search);
    for (const Game& game : Games()) {
        for (std::string_view folder : game.windowsFolders)
            AddOnce(folders, game, std::string(folder));
        if (!game.installedAppsKey.empty()) {
            const std::string key = kInstalledAppsKey + std::string(game.installedAppsKey);
            for (const Registry::View view : {Registry::View::Bits32, Registry::View::Bits64})
                if (auto folder = search.registry.ReadString(Registry::Root::LocalMachine, key,
                                                             kInstallerValue, view))
                    AddOnce(folders, game, NormalFolder(*folder));
        }
        for (const std::string& library : libraries)
            for (std::string_view name : game.steamFolders)
                AddOnce(folders, game, AsFolder(library) + kSteamGamesFolder + std::string(name));
    }
    return folders;
}

std::vector<std::string> IndexPathsOfGameFolder(GameSearch& search, const UsualFolder& usual) {
    const std::string gameFolder = AsFolder(usual.folder);
    const std::string index =
        IndexPathFor(gameFolder, LayoutOfGameFolder(search.files, gameFolder, *usual.game));
    std::vector<std::string> paths;
    if (search.readsVirtualStore && index.size() > 3 && index[1] == ':' && index[2] == '\\') {
        const std::optional<std::string> localAppData = search.environment.Variable("LOCALAPPDATA");
        bool underProgramFiles = false;
        for (const char* name : {"ProgramFiles", "ProgramFiles(x86)", "ProgramW6432"})
            if (auto programFiles = search.environment.Variable(name))
                underProgramFiles = underProgramFiles || IsUnder(index, *programFiles);
        // C:\Program Files\X is kept in %LOCALAPPDATA%\VirtualStore\Program Files\X.
        if (localAppData && underProgramFiles)
            paths.push_back(AsFolder(NormalFolder(*localAppData)) + "VirtualStore\\" +
                            index.substr(3));
    }
    paths.push_back(index);
    return paths;
}
