#pragma once

#include <vector>

#include "cache/cache_table.h"
#include "packages/package_survey.h"
#include "platform/list_box.h"

// Selects in the list exactly the entries whose survey rows pass `wanted`, and nothing else;
// rows of the survey that name no entry (unlisted files) are passed over.
void SelectEntriesWhere(const CacheTable& table, ListBox& list, const std::vector<SurveyRow>& rows,
                        bool (*wanted)(const SurveyRow&));
