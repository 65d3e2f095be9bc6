#pragma once

#include <stdexcept>
#include <string>

#include "cache/cache_table.h"
#include "cache/index_fingerprint.h"
#include "platform/file_system.h"

// The new index could not be put in place at all: the temporary file could not be created
// beside it, or the old index could not be replaced. Names the index path.
class IndexPlacementError : public std::runtime_error {
  public:
    explicit IndexPlacementError(const std::string& indexPath);
};

// Writes the table as the index of the game folder: "[Cache]" and one guid=fileName line per
// entry, each ending in CR LF. The new content goes to a temporary file beside the index,
// which then replaces the index in one step; on any failure the old index stays as it was
// and no temporary file is left. Throws FileError (DiskFull) when writing fails, and
// IndexPlacementError when the file cannot be created or put in place. Gives the fingerprint
// of the bytes now in place.
IndexFingerprint WriteCacheIndex(FileSystem& files, const std::string& gameFolder,
                                 const CacheTable& table);
