#include "packages/archive_destination.h"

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
    result.why = rooted || parts.empty() ? UnusablePathReason(memberPath)
                                         : UnusablePathReason(Joined(parts, 0));
    if (!result.why.empty()) {
        result.action = ArchiveDestination::Action::Refuse;
        result.why = "its path cannot be used: " + result.why;
        return result;
    }
    if (IsArchiverMetadata(parts)) {
        result.action = ArchiveDestination::Action::Leave;
        result.why = "it is the archiver's own metadata, not a file of the game";
        return result;
    }
    std::string name(parts.back());
    if (IsModInstaller(name) || IsDownloadArchive(name)) {
        result.action = ArchiveDestination::Action::Unpack;
        return result;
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
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        if (const std::optional<std::string_view> folder = GameFolderNamed(parts[i], classifier)) {
            result.path = std::string(*folder) + '\\' + Joined(parts, i + 1);
            return result;
        }
    }
    // By the extension itself, as a download on its own: "Stu" is no System file.
    const std::string_view folder = classifier.FolderForExtension(name);
    if (folder == kNoFolder) {
        result.action = ArchiveDestination::Action::Leave;
        result.why = "none of the game's folders holds a file of this kind";
        return result;
    }
    result.path = std::string(folder) + '\\' + name;
    return result;
}
