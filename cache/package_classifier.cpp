#include "cache/package_classifier.h"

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

// Tried in order; the first suffix that ends the name wins.
constexpr std::array<Kind, 10> kKinds{{
    {"ukx", "Animations", true},
    {"ka", "KarmaData", false},
    {"ut2", "Maps", true},
    {"ogg", "Music", false},
    {"uax", "Sounds", true},
    {"usx", "StaticMeshes", true},
    {"u", "System", true},
    {"int", "System", false},
    {"utx", "Textures", true},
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
