#include "game/linux_game_folders.h"

#include <algorithm>

#include "files/first_bytes.h"
#include "game/game_locator.h"
#include "game/steam_library_folders.h"

namespace {

// Steam's library file is a few kilobytes; one past this is read no further.
constexpr size_t kLongestLibraryFile = 1 << 20;

// An absolute POSIX path as a Windows path of drive Z:; none for a relative one.
std::optional<std::string> OnDriveZ(const std::string& posix) {
    if (posix.empty() || posix[0] != '/') return std::nullopt;
    std::string path = "Z:" + posix;
    std::replace(path.begin(), path.end(), '/', '\\');
    while (path.size() > 3 && path.back() == '\\') path.pop_back();
    return path;
}

}  // namespace

std::vector<std::string> LinuxGameFolders(FileSystem& files, Environment& environment) {
    std::vector<std::string> folders;
    const auto add = [&folders](const std::optional<std::string>& folder) {
        if (folder && std::find(folders.begin(), folders.end(), *folder) == folders.end())
            folders.push_back(*folder);
    };
    const std::optional<std::string> home = environment.Variable("HOME");
    std::optional<std::string> data = environment.Variable("XDG_DATA_HOME");
    if (!data && home) data = *home + "/.local/share";
    if (home) add(OnDriveZ(*home + "/.ut2004"));
    if (data) add(OnDriveZ(*data + "/OldUnreal/UT2004"));
    add(OnDriveZ("/usr/local/games/ut2004"));
    add(OnDriveZ("/opt/ut2004"));

    std::vector<std::string> steams;
    if (home) steams.push_back(*home + "/.steam/steam");
    if (home) steams.push_back(*home + "/.local/share/Steam");
    for (const std::string& steam : steams) {
        const std::optional<std::string> root = OnDriveZ(steam);
        if (!root) continue;
        std::vector<std::string> libraries{steam};
        const std::optional<std::string> text =
            ReadFirstBytes(files, *root + "\\steamapps\\libraryfolders.vdf", kLongestLibraryFile);
        if (text)
            if (const std::optional<std::vector<std::string>> listed = ParseLibraryFolders(*text))
                libraries.insert(libraries.end(), listed->begin(), listed->end());
        for (const std::string& library : libraries)
            if (const std::optional<std::string> folder = OnDriveZ(library))
                add(*folder + "\\" + kSteamGameFolder);
    }
    return folders;
}
