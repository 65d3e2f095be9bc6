#include "game/linux_game_folders.h"

#include <algorithm>
#include <optional>
#include <string>

namespace {

// An absolute POSIX path as a Windows path of drive Z:; none for a relative one.
std::optional<std::string> OnDriveZ(const std::string& posix) {
    if (posix.empty() || posix[0] != '/') return std::nullopt;
    std::string path = "Z:" + posix;
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

}  // namespace

std::vector<UsualFolder> LinuxGameFolders(FileSystem& files, Environment& environment) {
    std::vector<UsualFolder> folders;
    const auto add = [&folders](const Game& game, const std::optional<std::string>& folder) {
        if (folder && std::none_of(folders.begin(), folders.end(), [&](const UsualFolder& known) {
                return known.folder == *folder;
            }))
            folders.push_back({&game, *folder});
    };
    const std::optional<std::string> home = environment.Variable("HOME");
    std::optional<std::string> data = environment.Variable("XDG_DATA_HOME");
    if (!data && home) data = *home + "/.local/share";

    // Steam's libraries, in Windows form.
    std::vector<std::string> libraries;
    for (const char* steam : {"/.steam/steam", "/.local/share/Steam"}) {
        const std::optional<std::string> root = home ? OnDriveZ(*home + steam) : std::nullopt;
        if (!root) continue;
        libraries.push_back(*root);
        for (const std::string& library : ListedSteamLibraries(files, *root))
            if (const std::optional<std::string> folder = OnDriveZ(library))
                libraries.push_back(*folder);
    }

    using Base = LinuxFolder::Base;
    for (const Game& game : Games()) {
        for (const LinuxFolder& place : game.linuxFolders) {
            const std::optional<std::string> base = place.base == Base::Home   ? home
                                                    : place.base == Base::Data ? data
                                                                               : std::string();
            if (base) add(game, OnDriveZ(*base + std::string(place.path)));
        }
        for (const std::string& library : libraries)
            for (std::string_view name : game.steamFolders)
                add(game, library + "\\" + kSteamGamesFolder + std::string(name));
    }
    return folders;
}
