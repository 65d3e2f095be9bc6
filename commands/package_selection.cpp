#include "commands/package_selection.h"

void SelectEntriesWhere(const CacheTable& table, ListBox& list, const std::vector<SurveyRow>& rows,
                        bool (*wanted)(const SurveyRow&)) {
    const int count = table.count();
    if (count == 0) return;
    std::vector<bool> selected(static_cast<size_t>(count), false);
    for (const SurveyRow& row : rows)
        if (row.entry >= 0 && row.entry < count && wanted(row))
            selected[static_cast<size_t>(row.entry)] = true;
    // Runs of one state go as one range, with drawing held, as the other selections do.
    ListUpdate update(list);
    int runStart = 0;
    for (int i = 1; i <= count; ++i) {
        if (i < count &&
            selected[static_cast<size_t>(i)] == selected[static_cast<size_t>(runStart)])
            continue;
        list.SetSelRange(selected[static_cast<size_t>(runStart)], runStart, i - 1);
        runStart = i;
    }
}

bool IsAlreadyInstalled(const SurveyRow& row) {
    return row.entry >= 0 && row.state == PackageState::SameInstalled;
}
