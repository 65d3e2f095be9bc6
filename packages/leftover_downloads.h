#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_inspector.h"
#include "platform/file_system.h"

// A "<hex>.tmp" file in the game's Cache folder. The game writes each download there as it
// receives it (the redirect form, .uz or .uz2, or the package itself) and leaves it when the
// download is cut off or done; but players keep files of their own in such folders, and the
// game may be receiving one right now, so a name proves nothing. The file counts as a leftover
// download only when all of these hold: its first bytes are a .uz, a .uz2 or a package; it is
// a plain file (never a link, which is not followed); no program holds it; and it has not been
// written for kLeftoverQuietSeconds. Anything else is another file, and is kept.
constexpr int64_t kLeftoverQuietSeconds = 10 * 60;

struct CacheTmpFile {
    std::string name;  // "003C.tmp"
    std::string path;
    std::optional<uint64_t> size;
    bool download = false;  // a leftover download, which Remove Stale Entries removes
    // What it holds ("a .uz download of" and the package its header names), or, for another
    // file, why it is kept ("its first bytes are no download's").
    std::string what;
};

// Every "<hex>.tmp" file in `cacheFolder`, by name, judged as of `now` (seconds since 1970).
std::vector<CacheTmpFile> CacheTmpFiles(FileSystem& files, FileInspector& inspector,
                                        const std::string& cacheFolder, int64_t now);

// Seconds since 1970, now.
int64_t SecondsNow();
