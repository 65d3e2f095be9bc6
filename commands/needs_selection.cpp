#include "commands/needs_selection.h"

#include <vector>

#include "packages/package_dependencies.h"

int SelectWhatTheseNeed(const CacheState& state, Platform& platform, FileInspector& inspector) {
    if (!state.loaded()) {
        platform.ui.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
        return 0;
    }
    std::vector<int> chosen;
    for (int i = 0; i < state.table.count(); ++i)
        if (platform.list.GetSel(i) > 0) chosen.push_back(i);
    if (chosen.empty()) {
        platform.ui.ShowMessage("Select the packages whose needs to add first.", nullptr,
                                BoxStyle::Ok);
        return 0;
    }
    WaitCursor wait(platform.ui);
    const GameFiles game{platform.files, inspector, state.gameFolder, state.game.layout,
                         state.table};
    const std::vector<int> needed = CachedNeedsOf(game, chosen);
    if (needed.empty()) {
        platform.ui.ShowMessage(
            "The selected packages need no other cached package: what they need is installed, "
            "or missing (Tools > Check Installed Packages names it).",
            nullptr, BoxStyle::Ok);
        return 0;
    }
    ListUpdate update(platform.list);
    for (int i : needed) platform.list.SetSel(true, i);
    return static_cast<int>(needed.size());
}
