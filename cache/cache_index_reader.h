#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cache/cache_table.h"
#include "platform/line_reader.h"

// Called with the index and the file name of each entry just stored.
using EntryNotification = std::function<void(int index, const std::string& fileName)>;
// Called with each line, trimmed, that is neither an entry, a header nor blank.
using UnrecognizedLineReport = std::function<void(const std::string& line)>;

// Empties the table and fills it with the entries of section "Cache", in file order.
// Notifications and reports come in file order, each before the next line is read.
// Content never stops it; a read error throws FileError out of the reader.
void ReadCacheIndex(LineReader& reader, CacheTable& table, const EntryNotification& onEntry,
                    const UnrecognizedLineReport& onUnrecognized);

// The two fields of an entry line, by the rules of the index format.
CacheEntry SplitEntryLine(std::string_view trimmedLine);
