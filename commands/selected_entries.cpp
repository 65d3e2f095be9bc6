#include "commands/selected_entries.h"

std::optional<std::vector<CacheEntry>> SelectedEntriesOrSay(const CacheState& state,
                                                            Platform& platform,
                                                            const char* nothingSelected) {
    if (!state.loaded()) {
        platform.ui.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
        return std::nullopt;
    }
    std::vector<CacheEntry> entries;
    for (int j = 0; j < state.table.count(); ++j)
        if (platform.list.GetSel(j) > 0) entries.push_back(state.table.entry(j));
    if (entries.empty()) {
        platform.ui.ShowMessage(nothingSelected, nullptr, BoxStyle::Ok);
        return std::nullopt;
    }
    return entries;
}
