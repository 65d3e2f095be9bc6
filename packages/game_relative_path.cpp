#include "packages/game_relative_path.h"

#include <array>
#include <vector>

#include "cache/cache_paths.h"
#include "util/ascii_case.h"

namespace {

// The folders of a game installation that hold what mods bring; not Cache, Saves or the logs.
constexpr std::array<std::string_view, 14> kGameFolders{
    "Animations", "Benchmark", "ForceFeedback", "Help",         "KarmaData", "Maps",     "Music",
    "Prefabs",    "Sounds",    "Speech",        "StaticMeshes", "System",    "Textures", "Web"};

}  // namespace

std::vector<std::string_view> PathParts(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

std::optional<std::string_view> GameFolderNamed(std::string_view name,
                                                const PackageClassifier& classifier) {
    for (std::string_view folder : kGameFolders)
        if (EqualsIgnoringCase(folder, name)) return folder;
    for (const PackageKind& kind : classifier.kinds())
        // A folder of one part: "Mods\Maps" is reached through its first part's own name.
        if (kind.folder.find('\\') == std::string::npos && EqualsIgnoringCase(kind.folder, name))
            return std::string_view(kind.folder);
    return std::nullopt;
}

std::string UnusablePathReason(std::string_view path) {
    if (path.empty()) return "the path is empty";
    if (path[0] == '\\' || path[0] == '/')
        return "it starts at the top of a drive or names a network share";
    if (path.find(':') != std::string_view::npos) return "it names a drive or a stream";
    for (std::string_view part : PathParts(path)) {
        if (part == "..") return "it climbs out of the game folder";
        if (!IsUsableAsFileName(part))
            return "\"" + std::string(part) + "\" cannot be used as a file or folder name";
    }
    return "";
}

GameRelativePath CheckGameRelativePath(std::string_view path, const PackageClassifier& classifier) {
    GameRelativePath result;
    result.why = UnusablePathReason(path);
    if (!result.why.empty()) return result;
    const std::vector<std::string_view> parts = PathParts(path);
    const std::optional<std::string_view> folder = GameFolderNamed(parts.front(), classifier);
    if (!folder || parts.size() < 2) {
        result.why = "it does not lie in one of the game's folders";
        return result;
    }
    result.path = std::string(*folder);
    for (size_t i = 1; i < parts.size(); ++i) result.path += "\\" + std::string(parts[i]);
    return result;
}

bool IsInstallerManifest(std::string_view path) {
    const std::string name = FileNameOf(std::string(path));
    return EqualsIgnoringCase(name, "Manifest.ini") || EqualsIgnoringCase(name, "Manifest.int");
}
