#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

// The game deletes cached files it has not used for PurgeCacheDays days ([Core.System] of its
// main ini, System\UT2004.ini for UT2004; 30 unless the player changed it, 0 keeps them) and
// leaves their lines in cache.ini. Only read, never written. `ini` is the ini's whole path.
std::optional<int> ReadPurgeCacheDays(FileSystem& files, const std::string& ini);

// A sentence for the package report and `tarnbrook check` on what the setting means for the
// cache; empty when the game's ini holds none, or `ini` is empty.
std::string PurgeNote(FileSystem& files, const std::string& ini);
