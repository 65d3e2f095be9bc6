#include "cache/package_classifier.h"

#include <array>
#include <utility>

#include "util/ascii_case.h"

namespace {

// Tried in order; the first suffix that ends the name wins.
constexpr std::array<std::pair<std::string_view, std::string_view>, 10> kFolders{{
    {"ukx", "Animations"},
    {"ka", "KarmaData"},
    {"ut2", "Maps"},
    {"ogg", "Music"},
    {"uax", "Sounds"},
    {"usx", "StaticMeshes"},
    {"u", "System"},
    {"int", "System"},
    {"utx", "Textures"},
    {"upx", "Prefabs"},
}};

}  // namespace

std::string_view FolderForExtension(std::string_view fileName) {
    const size_t dot = fileName.rfind('.');
    if (dot == std::string_view::npos) return kNoFolder;
    for (const auto& [suffix, folder] : kFolders)
        if (EqualsIgnoringCase(fileName.substr(dot + 1), suffix)) return folder;
    return kNoFolder;
}

std::string_view FolderForPackage(std::string_view fileName) {
    for (const auto& [suffix, folder] : kFolders)
        // The game opens "Big.UT2" as it opens "Big.ut2": the ending is compared as Windows
        // compares file names.
        if (EndsWithIgnoringCase(fileName, suffix)) return folder;
    return kNoFolder;
}
