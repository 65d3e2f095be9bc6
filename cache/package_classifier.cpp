#include "cache/package_classifier.h"

#include <array>
#include <utility>

#include "util/ascii_case.h"

namespace {

// The game opens "Big.UT2" as it opens "Big.ut2": the ending is compared as Windows compares
// file names.
bool EndsWith(std::string_view name, std::string_view suffix) {
    return name.size() >= suffix.size() &&
           EqualsIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
}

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

std::string_view FolderForPackage(std::string_view fileName) {
    for (const auto& [suffix, folder] : kFolders)
        if (EndsWith(fileName, suffix)) return folder;
    return kNoFolder;
}
