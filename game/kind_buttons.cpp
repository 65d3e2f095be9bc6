#include "game/kind_buttons.h"

#include <algorithm>
#include <string_view>

#include "util/ascii_case.h"

namespace {

// The known folders in the column's order, with their captions.
struct KnownKind {
    std::string_view folder;
    std::string_view caption;
};
constexpr KnownKind kOrder[] = {
    {"Maps", "Maps"},
    {"StaticMeshes", "Static Meshes"},
    {"Textures", "Textures"},
    {"Sounds", "Sounds"},
    {"Music", "Music"},
    {"System", "System"},
    {"Animations", "Animations"},
    {"KarmaData", "Karma Data"},
    {"Meshes", "Meshes"},
    {"Prefabs", "Prefabs"},
};

}  // namespace

std::vector<UserInterface::KindButton> KindButtonsOf(const Game& game,
                                                     const PackageClassifier& classifier) {
    if (&game == &DefaultGame())
        return {{"Maps", "Maps"},
                {"StaticMeshes", "Static Meshes"},
                {"Textures", "Textures"},
                {"Sounds", "Sounds"},
                {"System", "System"}};
    const std::vector<std::string_view> folders = classifier.KindFolders();
    std::vector<UserInterface::KindButton> buttons;
    std::vector<bool> taken(folders.size(), false);
    for (const KnownKind& known : kOrder)
        for (size_t i = 0; i < folders.size(); ++i)
            if (!taken[i] && EqualsIgnoringCase(folders[i], known.folder)) {
                // The ini's own spelling is the folder; the caption is the kind's.
                buttons.push_back({std::string(folders[i]), std::string(known.caption)});
                taken[i] = true;
            }
    for (size_t i = 0; i < folders.size(); ++i)
        if (!taken[i]) buttons.push_back({std::string(folders[i]), std::string(folders[i])});
    if (buttons.size() > kMostKindButtonsShown) buttons.resize(kMostKindButtonsShown);
    return buttons;
}
