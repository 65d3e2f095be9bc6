#pragma once

#include <memory>
#include <string>

#include "platform/win32/windows_headers.h"
#include "platform/work_progress.h"

// The ids of the progress window's template in the program's resources.
struct ProgressTemplate {
    int dialogId;
    int packageTextId;  // which package, of how many
    int detailTextId;   // how much of it is read
    int barId;          // packages done
};

// The one progress window of long work (the export, long Moves and Deletes, the survey, the
// installs, the removal of stale entries): a modeless window
// over `owner` with the package being handled, a bar of the packages done and Cancel; `caption`,
// when given, in place of the template's. The owner is disabled until the window is destroyed; each
// call on the window lets the thread's windows handle their messages meanwhile.
std::unique_ptr<WorkProgress> ShowWorkProgress(HWND owner, const ProgressTemplate& ids,
                                               int packages, const std::string& caption = {});
