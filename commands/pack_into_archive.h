#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "commands/cache_state.h"
#include "platform/file_inspector.h"
#include "platform/platform.h"

// What one pack did, as its last box tells it.
struct PackSummary {
    bool written = false;  // the archive stands, whole
    int packed = 0;
    int leftOut = 0;  // other versions of a name of which one was packed
    int failed = 0;   // damaged, unreadable or of no folder of the game: each named in a box
    bool cancelled = false;
    uint64_t bytes = 0;                // of the packages packed
    std::vector<std::string> members;  // as packed: "Maps/DM-Face.ut2"
};

// File > Pack Into Archive and `pack`: the cached file of each selected entry into one archive
// at `archivePath` (a zip, or a 7z for ".7z"), under its real name in the folder the game's
// Paths= give its kind ("Maps/DM-Face.ut2"), so that it installs again by Install Packages or
// by unpacking into a game folder. A damaged cached package, or one of no folder of the game,
// is left out and named; of several versions of one name, the one Select Not Installed takes
// is packed and the others are named. The archive is written beside its place and put there
// once whole: a cancel, a full disk or any failure leaves none, and the cache, the index and
// the selection stay as they are. An archive in the game's Cache folder is refused; one that
// stands already is replaced only with `replace` (the window's Save dialog asked), else the
// pack refuses. With nothing loaded or nothing selected a box says so.
PackSummary PackIntoArchive(const CacheState& state, Platform& platform,
                            const std::string& archivePath, bool replace);

// The window's question before a pack: the cached packages the selected ones need beside them,
// added to the selection when the user says yes. Returns how many were added.
int OfferNeedsForPack(const CacheState& state, Platform& platform, FileInspector& inspector);
