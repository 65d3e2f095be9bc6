#pragma once

#include "cache/cache_index_reader.h"
#include "cache/index_kept_lines.h"
#include "platform/ansi_code_page.h"
#include "platform/file_system.h"

// Reads a whole index file: its encoding told by its first bytes (a UTF-8 or UTF-16LE mark,
// else the ANSI code page), the entries of its "Cache" sections into the table as the
// program's text, every other line into `kept` as its own bytes. A line whose text has no
// form as the program's text (in a UTF-16 file, a name with no form in the ANSI code page)
// is reported in a readable form and kept. Throws FileError (Generic) on a read error.
void ReadIndexFile(ReadableFile& file, AnsiCodePage& codePage, CacheTable& table,
                   IndexKeptLines& kept, const EntryNotification& onEntry,
                   const UnrecognizedLineReport& onUnrecognized);
