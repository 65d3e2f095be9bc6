/*
 * Turns a survey into a list selection: wanted rows are marked in a vector of flags, one for each
 * entry, which then replaces the old selection in one go.
 */
#include "commands/package_selection.h"

void SelectEntriesWhere(const CacheTable& table, ListBox& list, const std::vector<SurveyRow>& rows,
                        bool (*wanted)(const SurveyRow&)) {
    const int count = table.count();
    if (count == 0) return;
    std::vector<bool> selected(static_cast<size_t>(count), false);
    for (const SurveyRow& row : rows)
        if (row.entry >= 0 && row.entry < count && wanted(row))
            selected[static_cast<size_t>(row.entry)] = true;
    // With drawing held, as the other selections do.
    ListUpdate update(list);
    SetSelection(list, selected);
}
