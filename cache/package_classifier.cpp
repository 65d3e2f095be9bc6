#include "cache/package_classifier.h"

#include <algorithm>
#include <array>

#include "util/ascii_case.h"

namespace {

struct Kind {
    std::string_view suffix;
    std::string_view folder;
    // An Unreal package, which begins with a header and a GUID. Music is Ogg Vorbis, Karma
    // data XML text and .int files text: those are known by their bytes.
    bool header;
};

// The one table of kinds: the classifier, the installs, the Install dialog's patterns and the
// command line's kind names read it. Tried in order, the first suffix that ends the name wins
// (none ends another); the order is the one the command line lists the kinds in.
constexpr std::array<Kind, 10> kKinds{{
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
}};

const Kind* KindBySuffix(std::string_view fileName) {
    for (const Kind& kind : kKinds)
        // The game opens "Big.UT2" as it opens "Big.ut2": the ending is compared as Windows
        // compares file names.
        if (EndsWithIgnoringCase(fileName, kind.suffix)) return &kind;
    return nullptr;
}

const Kind* KindByExtension(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return nullptr;
    for (const Kind& kind : kKinds)
        if (EqualsIgnoringCase(fileName.substr(dot + 1), kind.suffix)) return &kind;
    return nullptr;
}

}  // namespace

std::string_view FolderForExtension(std::string_view fileName) {
    const Kind* kind = KindByExtension(fileName);
    return kind ? kind->folder : kNoFolder;
}

std::string_view FolderForPackage(std::string_view fileName) {
    const Kind* kind = KindBySuffix(fileName);
    return kind ? kind->folder : kNoFolder;
}

bool CarriesPackageHeader(std::string_view fileName) {
    const Kind* kind = KindBySuffix(fileName);
    return kind && kind->header;
}

bool ExtensionCarriesPackageHeader(std::string_view fileName) {
    const Kind* kind = KindByExtension(fileName);
    return kind && kind->header;
}

std::vector<std::string_view> PackageExtensions() {
    std::vector<std::string_view> extensions;
    for (const Kind& kind : kKinds) extensions.push_back(kind.suffix);
    return extensions;
}

std::vector<std::string_view> PackageKindFolders() {
    std::vector<std::string_view> folders;
    for (const Kind& kind : kKinds)
        if (std::find(folders.begin(), folders.end(), kind.folder) == folders.end())
            folders.push_back(kind.folder);
    return folders;
}
