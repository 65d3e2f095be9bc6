#include "commands/selection_commands.h"

#include "cache/package_classifier.h"
#include "util/ascii_case.h"

namespace {

void SetEvery(const CacheTable& table, ListBox& list, bool select) {
    if (table.count() == 0) return;
    // Drawing each row as it changes makes a large list take minutes.
    ListUpdate update(list);
    list.SetSelRange(select, 0, table.count() - 1);
}

}  // namespace

void SelectAll(const CacheTable& table, ListBox& list) {
    SetEvery(table, list, true);
}

void SelectNone(const CacheTable& table, ListBox& list) {
    SetEvery(table, list, false);
}

void ToggleCategory(const CacheTable& table, const PackageClassifier& classifier, ListBox& list,
                    std::string_view folder) {
    const int count = table.count();
    if (count == 0) return;
    ListUpdate update(list);
    // Each row takes (matches XOR selected); consecutive rows of one new state go as one
    // range. A row is read before any range reaches it.
    int runStart = 0;
    bool runState = false;
    for (int i = 0; i < count; ++i) {
        // The ini may spell a folder in its own letter case ("../maps/").
        const bool matches =
            EqualsIgnoringCase(classifier.FolderForPackage(table.fileName(i)), folder);
        const bool state = matches != (list.GetSel(i) > 0);
        if (i > 0 && state != runState) {
            list.SetSelRange(runState, runStart, i - 1);
            runStart = i;
        }
        runState = state;
    }
    list.SetSelRange(runState, runStart, count - 1);
}
