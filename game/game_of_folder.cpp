#include "game/game_of_folder.h"

#include <algorithm>
#include <optional>

#include "files/first_bytes.h"
#include "game/ini_values.h"
#include "util/ascii_case.h"
#include "util/windows_path.h"

namespace {

// Kinds that are no Unreal package: text, Ogg Vorbis, Karma data's XML.
bool CarriesHeader(std::string_view extension) {
    for (std::string_view plain : {"int", "ogg", "ka"})
        if (EqualsIgnoringCase(extension, plain)) return false;
    return true;
}

// "../Maps/*.unr" as {"Maps", "unr"}; "../Mods/Maps/*.unr" as {"Mods\Maps", "unr"}. None for a
// path outside the game folder or a pattern other than "*.ext".
std::optional<PackageKind> KindOfPath(std::string_view path) {
    if (path.size() < 3 || path.substr(0, 2) != ".." || (path[2] != '/' && path[2] != '\\'))
        return std::nullopt;
    path.remove_prefix(3);
    const size_t slash = path.find_last_of("/\\");
    if (slash == std::string_view::npos) return std::nullopt;
    const std::string_view pattern = path.substr(slash + 1);
    if (pattern.size() < 3 || pattern.substr(0, 2) != "*.") return std::nullopt;
    PackageKind kind;
    kind.extension = std::string(pattern.substr(2));
    // No wildcard, dot or separator besides: one extension.
    if (!IsUsableAsFileName("x." + kind.extension) || kind.extension.find('.') != std::string::npos)
        return std::nullopt;
    std::string_view rest = path.substr(0, slash);
    while (!rest.empty()) {
        const size_t cut = rest.find_first_of("/\\");
        const std::string_view part = rest.substr(0, cut);
        // Each part a plain folder name: no "..", drive or wildcard takes a package elsewhere.
        if (!IsUsableAsFileName(part)) return std::nullopt;
        kind.folder += (kind.folder.empty() ? "" : "\\") + std::string(part);
        rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 1);
    }
    if (kind.folder.empty()) return std::nullopt;
    kind.header = CarriesHeader(kind.extension);
    return kind;
}

// The first line of an extension names its folder; a later one in another folder is where the
// game looks too.
void AddKind(std::vector<PackageKind>& kinds, PackageKind kind) {
    for (PackageKind& known : kinds) {
        if (!EqualsIgnoringCase(known.extension, kind.extension)) continue;
        const auto same = [&](const std::string& folder) {
            return EqualsIgnoringCase(folder, kind.folder);
        };
        if (!same(known.folder) && std::none_of(known.alsoIn.begin(), known.alsoIn.end(), same))
            known.alsoIn.push_back(kind.folder);
        return;
    }
    kinds.push_back(std::move(kind));
}

}  // namespace

GameLayout LayoutFromIni(const Game& game, std::string_view iniText) {
    GameLayout layout;
    const std::vector<std::string_view> cachePaths = IniValues(iniText, "Core.System", "CachePath");
    if (!cachePaths.empty())
        if (const std::optional<PackageKind> cache =
                KindOfPath(std::string(cachePaths.back()) + "/*.uxx"))
            if (cache->folder.find('\\') == std::string::npos) layout.cacheFolder = cache->folder;
    const std::vector<std::string_view> cacheExts = IniValues(iniText, "Core.System", "CacheExt");
    if (!cacheExts.empty() && cacheExts.back().size() > 1 && cacheExts.back().front() == '.' &&
        IsUsableAsFileName("x" + std::string(cacheExts.back())))
        layout.cacheExtension = std::string(cacheExts.back());
    if (&game == &DefaultGame()) return layout;

    std::vector<PackageKind> kinds;
    for (std::string_view path : IniValues(iniText, "Core.System", "Paths"))
        if (std::optional<PackageKind> kind = KindOfPath(path))
            // The cache is no folder of packages to move into.
            if (!EqualsIgnoringCase(kind->folder, layout.cacheFolder) &&
                !EqualsIgnoringCase("." + kind->extension, layout.cacheExtension))
                AddKind(kinds, std::move(*kind));
    if (kinds.empty())
        for (const GamePath& path : game.defaultPaths)
            AddKind(kinds, {std::string(path.extension), std::string(path.folder),
                            CarriesHeader(path.extension)});
    // Installs bring a mod's text files along, and the second engine's games play Ogg music.
    AddKind(kinds, {"int", "System", false});
    if (game.redirect == RedirectFormat::Uz2) AddKind(kinds, {"ogg", "Music", false});
    layout.classifier =
        PackageClassifier(std::move(kinds), PackageClassifier::Matching::ByExtension);
    return layout;
}

GameLayout LayoutOfGameFolder(FileSystem& files, const std::string& gameFolder, const Game& game) {
    const std::optional<std::string> text =
        ReadIniText(files, gameFolder + "System\\" + std::string(game.mainIni));
    return LayoutFromIni(game, text ? *text : std::string_view());
}

GameOfFolder IdentifyGame(FileSystem& files, const std::string& gameFolder) {
    // The game whose main ini holds its [Core.System] (a stray one-line UT2004.ini in a UT99
    // folder does not); else the game whose program is in System; else, as before, the first
    // whose ini is there at all; else UT2004.
    struct Found {
        const Game* game = nullptr;
        std::string ini;
        std::string text;
    };
    Found withSection, withProgram, withIni;
    for (const Game& game : Games()) {
        const std::string ini = gameFolder + "System\\" + std::string(game.mainIni);
        std::optional<std::string> text = ReadIniText(files, ini);
        if (!text) continue;
        const bool section = HasIniSection(*text, "Core.System");
        Found here{&game, ini, std::move(*text)};
        if (section && !withSection.game) {
            withSection = std::move(here);
            break;
        }
        if (!withProgram.game && !game.program.empty() &&
            files.FileExists(gameFolder + "System\\" + std::string(game.program)))
            withProgram = here;
        if (!withIni.game) withIni = std::move(here);
    }
    const Found& chosen = withSection.game ? withSection : withProgram.game ? withProgram : withIni;
    GameOfFolder found;
    if (chosen.game) {
        found.game = chosen.game;
        found.ini = chosen.ini;
    }
    found.layout = LayoutFromIni(*found.game, chosen.text);
    return found;
}
