#include "cache/package_classifier.h"

#include <algorithm>

#include "util/ascii_case.h"

PackageClassifier::PackageClassifier(std::vector<PackageKind> kinds, Matching matching)
    : kinds_(std::move(kinds)), matching_(matching) {}

const PackageClassifier& PackageClassifier::Classic() {
    // Tried in order, the first suffix that ends the name wins (none ends another); the
    // order is the one the command line lists the kinds in.
    static const PackageClassifier classic(
        {
            {"ut2", "Maps", true},
            {"utx", "Textures", true},
            {"usx", "StaticMeshes", true},
            {"uax", "Sounds", true},
            {"u", "System", true},
            {"int", "System", false},
            {"ogg", "Music", false},
            {"ukx", "Animations", true},
            {"ka", "KarmaData", false},
            {"upx", "Prefabs", true},
        },
        Matching::ByEnding);
    return classic;
}

const PackageKind* PackageClassifier::ByEnding(std::string_view fileName) const {
    for (const PackageKind& kind : kinds_)
        // The game opens "Big.UT2" as it opens "Big.ut2": the ending is compared as Windows
        // compares file names.
        if (EndsWithIgnoringCase(fileName, kind.extension)) return &kind;
    return nullptr;
}

const PackageKind* PackageClassifier::ByExtension(std::string_view fileName) const {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    for (const PackageKind& kind : kinds_)
        if (EqualsIgnoringCase(fileName.substr(dot + 1), kind.extension)) return &kind;
    return nullptr;
}

const PackageKind* PackageClassifier::ForCached(std::string_view fileName) const {
    return matching_ == Matching::ByEnding ? ByEnding(fileName) : ByExtension(fileName);
}

std::string_view PackageClassifier::FolderForPackage(std::string_view fileName) const {
    const PackageKind* kind = ForCached(fileName);
    return kind ? std::string_view(kind->folder) : kNoFolder;
}

const std::vector<std::string>& PackageClassifier::AlsoInFolders(std::string_view fileName) const {
    static const std::vector<std::string> kNone;
    const PackageKind* kind = ForCached(fileName);
    return kind ? kind->alsoIn : kNone;
}

std::string_view PackageClassifier::FolderForExtension(std::string_view fileName) const {
    const PackageKind* kind = ByExtension(fileName);
    return kind ? std::string_view(kind->folder) : kNoFolder;
}

bool PackageClassifier::CarriesPackageHeader(std::string_view fileName) const {
    const PackageKind* kind = ForCached(fileName);
    return kind && kind->header;
}

bool PackageClassifier::ExtensionCarriesPackageHeader(std::string_view fileName) const {
    const PackageKind* kind = ByExtension(fileName);
    return kind && kind->header;
}

std::vector<std::string_view> PackageClassifier::Extensions() const {
    std::vector<std::string_view> extensions;
    for (const PackageKind& kind : kinds_)
        if (std::find(extensions.begin(), extensions.end(), kind.extension) == extensions.end())
            extensions.push_back(kind.extension);
    return extensions;
}

std::vector<std::string_view> PackageClassifier::KindFolders() const {
    std::vector<std::string_view> folders;
    for (const PackageKind& kind : kinds_)
        if (std::find(folders.begin(), folders.end(), kind.folder) == folders.end())
            folders.push_back(kind.folder);
    return folders;
}
