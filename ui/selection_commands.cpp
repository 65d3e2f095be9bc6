#include "ui/selection_commands.h"

#include "cache/package_classifier.h"

namespace {

void SetEvery(const CacheTable& table, ListBox& list, bool select) {
    // The count is read anew before each step.
    for (int i = 0; i < table.count(); ++i) list.SetSel(select, i);
}

}  // namespace

void SelectAll(const CacheTable& table, ListBox& list) {
    SetEvery(table, list, true);
}

void SelectNone(const CacheTable& table, ListBox& list) {
    SetEvery(table, list, false);
}

void ToggleCategory(const CacheTable& table, ListBox& list, std::string_view folder) {
    for (int i = 0; i < table.count(); ++i) {
        const bool matches = FolderForPackage(table.fileName(i)) == folder;
        const bool selected = list.GetSel(i) > 0;
        list.SetSel(matches != selected, i);
    }
}
