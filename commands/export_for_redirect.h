#pragma once

#include <cstdint>
#include <string>

#include "commands/cache_state.h"
#include "platform/folder_choice.h"
#include "platform/platform.h"

// What one export did, as its last box tells it.
struct ExportSummary {
    int written = 0;
    int skipped = 0;           // a file of that name stood in the destination already
    int failed = 0;            // each reported in a box of its own
    int notReached = 0;        // left when the user cancelled
    int leftOut = 0;           // other versions of a name of which one was exported
    uint64_t bytesBefore = 0;  // of the packages written, as cached
    uint64_t bytesAfter = 0;   // of their .uz2 files
};

// File > Export for Redirect Server: asks for a folder, then writes the cached file of each
// selected entry there as "<file name>.uz2", in table order, with a progress window that can
// cancel after the current package. A damaged cached package is never exported; of several
// versions of one name, the one Select Not Installed takes is (the most generations, else the
// one listed last), and each other is reported as left out. An existing file is never replaced and
// no partial file is left: each is written under a temporary name and renamed into place once
// complete. Each failure gets a box of its own and the others go on; a last box sums up. The cache,
// the index, the table and the list, selection included, stay as they are. With nothing loaded or
// nothing selected a box says so and nothing else happens. `lastFolder` is offered to the chooser
// and takes the folder chosen.
ExportSummary ExportForRedirect(const CacheState& state, Platform& platform, FolderChoice& folders,
                                std::string& lastFolder);
