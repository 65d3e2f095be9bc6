#pragma once

#include <string_view>

#include "cache/cache_table.h"
#include "cache/package_classifier.h"
#include "platform/list_box.h"

// Every row selected / no row selected.
void SelectAll(const CacheTable& table, ListBox& list);
void SelectNone(const CacheTable& table, ListBox& list);
// Flips the selection of every row whose entry's file name belongs in `folder`; the other
// rows keep theirs. Entries are judged by the table, row i showing entry i.
void ToggleCategory(const CacheTable& table, const PackageClassifier& classifier, ListBox& list,
                    std::string_view folder);
