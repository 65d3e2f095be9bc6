#pragma once

#include <optional>
#include <string>
#include <vector>

#include "commands/cache_state.h"
#include "packages/package_survey.h"
#include "platform/file_inspector.h"
#include "platform/platform.h"

// Tools > Check Installed Packages and the selections built on it: the survey of the loaded
// cache behind the progress window of long work, which can cancel after the current entry.
// None when nothing is loaded (a box says so) or the user cancelled. With `needs`, each
// package's needs and missing packages too, as Check shows them.
std::optional<std::vector<SurveyRow>> RunSurvey(const CacheState& state, Platform& platform,
                                                FileInspector& inspector, bool needs = false);
