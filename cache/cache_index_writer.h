#pragma once

#include <functional>
#include <stdexcept>
#include <string>

#include "cache/cache_table.h"
#include "cache/game_layout.h"
#include "cache/index_fingerprint.h"
#include "cache/index_kept_lines.h"
#include "platform/ansi_code_page.h"
#include "platform/file_system.h"

// The new index could not be put in place at all: the temporary file could not be created
// beside it, or the old index could not be replaced. Names the index path.
class IndexPlacementError : public std::runtime_error {
  public:
    explicit IndexPlacementError(const std::string& indexPath);
};

// An entry's line has no form in the index file's encoding (a name outside the ANSI code
// page); nothing was written.
class IndexTextError : public std::runtime_error {
  public:
    IndexTextError(const std::string& indexPath, const std::string& line);
};

// The index file's encoding cannot be told (IndexEncoding::Unknown); nothing was written.
class IndexEncodingError : public std::runtime_error {
  public:
    explicit IndexEncodingError(const std::string& indexPath);
};

// What IndexEncodingError says first, for a command that refuses before it begins.
std::string UnknownEncodingMessage(const std::string& indexPath);

// The index file changed while its new form was written (another program wrote it); the new
// form was not put in place, and the file stays as that program left it.
class IndexChangedError : public std::runtime_error {
  public:
    explicit IndexChangedError(const std::string& indexPath);
};

// Writes the index of the game folder anew. When `kept` holds a file as read, the new index is
// those bytes less the lines of the entries taken out since, and no other byte changes (line
// ends, blank lines, headers, notes, other sections, the bytes after a 0x1A). A table that
// came from no file is written in the encoding of `kept` (its mark first) as "[Cache]" and one
// guid=fileName line per entry, each ending in CR LF. The new content goes to a temporary file
// beside the index, which then replaces the index in one step; on any failure the old index
// stays as it was and no temporary file is left. Throws FileError
// (DiskFull) when writing fails, and IndexPlacementError when the file cannot be created or
// put in place, IndexTextError and IndexEncodingError before anything is written. When
// `unchanged` is given, it is asked right before the replace whether the index is still the
// base the table was made from; when it says no, the new form is removed and
// IndexChangedError thrown. Gives the file now in place and its fingerprint.
struct WrittenIndex {
    IndexKeptLines lines;
    IndexFingerprint fingerprint;
};
WrittenIndex WriteCacheIndex(FileSystem& files, AnsiCodePage& codePage,
                             const std::string& gameFolder, const GameLayout& layout,
                             const CacheTable& table, const IndexKeptLines& kept,
                             const std::function<bool()>& unchanged = {});
