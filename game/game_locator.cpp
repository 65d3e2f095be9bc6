#include "game/game_locator.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "cache/cache_paths.h"
#include "files/first_bytes.h"
#include "game/steam_library_folders.h"

namespace {

// A folder as Windows spells it: backslashes (Steam writes forward slashes), no trailing one
// unless it is a drive's root.
std::string NormalFolder(std::string folder) {
    std::replace(folder.begin(), folder.end(), '/', '\\');
    while (folder.size() > 3 && folder.back() == '\\') folder.pop_back();
    return folder;
}

void AddOnce(std::vector<std::string>& folders, std::string folder) {
    if (folder.empty()) return;
    for (const std::string& known : folders)
        if (SamePathIgnoringCase(known, folder)) return;
    folders.push_back(std::move(folder));
}

// True when `path` lies inside `folder`.
bool IsUnder(const std::string& path, const std::string& folder) {
    const std::string prefix = NormalFolder(folder);
    return path.size() > prefix.size() + 1 && path[prefix.size()] == '\\' &&
           SamePathIgnoringCase(std::string_view(path).substr(0, prefix.size()), prefix);
}

}  // namespace

std::vector<std::string> InstalledGameFolders(GameSearch& search) {
    std::vector<std::string> folders;
    for (const Registry::View view : {Registry::View::Bits32, Registry::View::Bits64}) {
        if (auto folder = search.registry.ReadString(Registry::Root::LocalMachine, kInstallerKey,
                                                     kInstallerValue, view))
            AddOnce(folders, NormalFolder(*folder));
    }
    std::optional<std::string> steam = search.registry.ReadString(
        Registry::Root::CurrentUser, kSteamKey, kSteamValue, Registry::View::Bits64);
    // Where the user's value is missing (Steam not started by this user yet), the folder its
    // installer recorded for the machine; a 32-bit installer's key lives in the 32-bit view.
    for (const Registry::View view : {Registry::View::Bits32, Registry::View::Bits64}) {
        if (steam) break;
        steam = search.registry.ReadString(Registry::Root::LocalMachine, kSteamMachineKey,
                                           kSteamMachineValue, view);
    }
    if (!steam) return folders;
    std::vector<std::string> libraries{NormalFolder(*steam)};
    const std::string listing = AsFolder(libraries.front()) + "steamapps\\libraryfolders.vdf";
    // Steam's file is a few kilobytes; a larger one is not it.
    constexpr size_t kLargest = 1 << 20;
    const std::optional<std::string> text = ReadFirstBytes(search.files, listing, kLargest + 1);
    if (text && text->size() <= kLargest)
        if (auto listed = ParseLibraryFolders(*text))
            for (const std::string& library : *listed) AddOnce(libraries, NormalFolder(library));
    for (const std::string& library : libraries)
        AddOnce(folders, AsFolder(library) + kSteamGameFolder);
    return folders;
}

std::vector<std::string> IndexPathsOfGameFolder(GameSearch& search, const std::string& folder) {
    const std::string index = IndexPathFor(AsFolder(folder));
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
