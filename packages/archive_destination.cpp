#include "packages/archive_destination.h"

#include <algorithm>
#include <vector>

#include "cache/package_classifier.h"
#include "packages/download_archive.h"
#include "packages/game_relative_path.h"
#include "util/ascii_case.h"
#include "uz/uz_name.h"
#include "uz2/uz2_name.h"

namespace {

constexpr std::string_view kInstallerEndings[] = {".ut4mod", ".ut2mod", ".umod"};

// What archivers and file browsers add beside a player's files: macOS's Compress puts an
// AppleDouble "._<name>" of each file under "__MACOSX/", Finder leaves ".DS_Store", Windows'
// Explorer "Thumbs.db" and "desktop.ini". None is the game's, whatever its ending says.
bool IsArchiverMetadata(const std::vector<std::string_view>& parts) {
    for (std::string_view part : parts)
        if (EqualsIgnoringCase(part, "__MACOSX")) return true;
    const std::string_view name = parts.back();
    return name.substr(0, 2) == "._" || EqualsIgnoringCase(name, ".DS_Store") ||
           EqualsIgnoringCase(name, "Thumbs.db") || EqualsIgnoringCase(name, "desktop.ini");
}

// Read-mes, pictures, scripts and sources, as downloads carry them beside the game's files.
bool IsNoGameFile(std::string_view name) {
    static constexpr std::string_view kEndings[] = {
        ".txt", ".htm", ".html", ".md",      ".pdf",  ".doc", ".docx", ".rtf",
        ".nfo", ".diz", ".url",  ".jpg",     ".jpeg", ".png", ".gif",  ".bmp",
        ".bat", ".cmd", ".sh",   ".command", ".uc",   ".uci", ".psd",  ".xcf"};
    for (std::string_view ending : kEndings)
        if (EndsWithIgnoringCase(name, ending)) return true;
    return false;
}

// A folder of an author's sources ("source files/", "Src/", "Classes/"): what lies under it
// builds the download's packages and is no file of the game, whatever its ending.
bool IsSourcesFolder(std::string_view part) {
    if (EqualsIgnoringCase(part, "Classes") || EqualsIgnoringCase(part, "Src")) return true;
    for (size_t at = 0; at + 6 <= part.size(); ++at)
        if (EqualsIgnoringCase(part.substr(at, 6), "source")) return true;
    return false;
}

// True for a folder where the game keeps packages of a kind (Maps, Textures...).
bool IsPackageFolder(std::string_view folder, const PackageClassifier& classifier) {
    if (EqualsIgnoringCase(folder, "System")) return false;
    for (const PackageKind& kind : classifier.kinds())
        if (EqualsIgnoringCase(kind.folder, folder)) return true;
    return false;
}

std::string Joined(const std::vector<std::string_view>& parts, size_t from) {
    std::string path;
    for (size_t i = from; i < parts.size(); ++i) {
        if (!path.empty()) path += '\\';
        path += parts[i];
    }
    return path;
}

}  // namespace

bool IsModInstaller(std::string_view name) {
    for (std::string_view ending : kInstallerEndings)
        if (EndsWithIgnoringCase(name, ending)) return true;
    return false;
}

std::string InstallablePatterns(const PackageClassifier& classifier) {
    std::string patterns = "*" + std::string(kUz2Extension) + ";*" + std::string(kUzExtension);
    for (std::string_view extension : classifier.Extensions())
        patterns += ";*." + std::string(extension);
    for (std::string_view ending : kInstallerEndings) patterns += ";*" + std::string(ending);
    for (std::string_view ending : DownloadArchiveEndings()) patterns += ";*" + std::string(ending);
    return patterns;
}

ArchiveDestination PlaceArchiveMember(std::string_view memberPath,
                                      const PackageClassifier& classifier) {
    ArchiveDestination result;
    // "./Maps/X.ut2", as tar writes it, and "Maps//X.ut2" name the same file.
    std::vector<std::string_view> parts;
    for (std::string_view part : PathParts(memberPath))
        if (part != "." && !part.empty()) parts.push_back(part);
    const bool rooted = !memberPath.empty() && (memberPath[0] == '/' || memberPath[0] == '\\');
    const std::string unusable = rooted || parts.empty() ? UnusablePathReason(memberPath)
                                                         : UnusablePathReason(Joined(parts, 0));
    // A path that leaves the folder it is unpacked into (a climb, a drive, a stream, a rooted
    // path) marks a hostile archive, whatever the member is.
    const bool hostile = rooted || parts.empty() ||
                         memberPath.find(':') != std::string_view::npos ||
                         std::find(parts.begin(), parts.end(), "..") != parts.end();
    const auto placed = [&]() {
        // What would be placed must have a path that can be used.
        if (!unusable.empty()) {
            result.action = ArchiveDestination::Action::Refuse;
            result.why = "its path cannot be used: " + unusable;
            result.path.clear();
        }
        return result;
    };
    const auto left = [&](std::string why) {
        if (hostile) return placed();
        result.action = ArchiveDestination::Action::Leave;
        result.why = std::move(why);
        result.path.clear();
        return result;
    };
    if (parts.empty()) return placed();
    if (IsArchiverMetadata(parts))
        return left("it is the archiver's own metadata, not a file of the game");
    std::string name(parts.back());
    if (IsModInstaller(name) || IsDownloadArchive(name)) {
        result.action = ArchiveDestination::Action::Unpack;
        return placed();
    }
    result.action = ArchiveDestination::Action::Install;
    if (IsUz2Name(name)) {
        result.action = ArchiveDestination::Action::Uz2;
        name = PackageNameOfUz2(name);
        parts.back() = name;
    } else if (IsUzName(name)) {
        result.action = ArchiveDestination::Action::Uz;
        name = PackageNameOfUz(name);
        parts.back() = name;
    }
    // Judged as Windows would name it: "X.ut2." is a map.
    std::string trimmed = name;
    while (!trimmed.empty() && (trimmed.back() == '.' || trimmed.back() == ' ')) trimmed.pop_back();
    const bool package = classifier.FolderForExtension(trimmed) != kNoFolder;
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        if (IsSourcesFolder(parts[i]))
            return left(
                "it is one of the author's sources, which the game does not load; it "
                "stays in the archive");
    if (!package && IsNoGameFile(name))
        return left(
            "it is a read-me, picture, script or source, which the game does not load; "
            "it stays in the archive");
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        const std::optional<std::string_view> folder = GameFolderNamed(parts[i], classifier);
        if (!folder) continue;
        // A folder of packages holds its packages; a script or list beside them is no file of
        // the game's.
        if (!package && !EqualsIgnoringCase(*folder, "System") &&
            !EndsWithIgnoringCase(name, ".int")) {
            if (IsPackageFolder(*folder, classifier))
                return left("the game's " + std::string(*folder) +
                            " folder holds packages, not files of this kind; it stays in the "
                            "archive");
            result.onlyIntoExistingFolder = true;
        }
        result.path = std::string(*folder) + '\\' + Joined(parts, i + 1);
        return placed();
    }
    // By the extension itself, as a download on its own: "Stu" is no System file.
    const std::string_view folder = classifier.FolderForExtension(name);
    if (folder == kNoFolder) return left("none of the game's folders holds a file of this kind");
    result.path = std::string(folder) + '\\' + name;
    return placed();
}
