#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

// The game deletes cached files it has not used for PurgeCacheDays days ([Core.System] of
// System\UT2004.ini; 30 unless the player changed it, 0 keeps them) and leaves their lines in
// cache.ini. Only read, never written.
std::optional<int> ReadPurgeCacheDays(FileSystem& files, const std::string& gameFolder);

// A sentence for the package report and `tarnbrook check` on what the setting means for the
// cache; empty when the game's ini holds none.
std::string PurgeNote(FileSystem& files, const std::string& gameFolder);
