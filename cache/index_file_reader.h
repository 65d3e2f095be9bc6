#pragma once

#include "cache/cache_index_reader.h"
#include "cache/index_kept_lines.h"
#include "platform/ansi_code_page.h"
#include "platform/file_system.h"

#include <string_view>

// The encoding that a file's first three bytes (fewer for a shorter file) tell, whether it
// has a mark, and how many bytes the mark takes.
IndexEncoding EncodingOfFirstBytes(std::string_view ahead, size_t& markSize, bool& marked);

// Reads a whole index file: its encoding told by its first bytes (EncodingOfFirstBytes), the
// entries of its "Cache" sections into the table as the program's text, every other line into
// `kept` as its own bytes. A line whose text has no form as the program's text (in a UTF-16 file, a
// name with no form in the ANSI code page) is reported in a readable form and kept. Throws
// FileError (Generic) on a read error.
void ReadIndexFile(ReadableFile& file, AnsiCodePage& codePage, CacheTable& table,
                   IndexKeptLines& kept, const EntryNotification& onEntry,
                   const UnrecognizedLineReport& onUnrecognized);
