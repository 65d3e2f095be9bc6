#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "cache/cache_table.h"
#include "cache/index_kept_lines.h"
#include "files/line_reader.h"

// Called with the index and the file name of each entry just stored.
using EntryNotification = std::function<void(int index, const std::string& fileName)>;
// Called with each line, trimmed, that is neither an entry, a header nor blank.
using UnrecognizedLineReport = std::function<void(const std::string& line)>;

// Sorts the lines of one index, given one at a time in file order, by the rules of the index
// format: the entries of section "Cache" go to the table (and, when `kept` is given, their
// lines' places to it), every other non-blank line is reported. Notifications and reports
// come before Take returns.
class IndexLineSorter {
  public:
    // Empties the table and `kept`.
    IndexLineSorter(CacheTable& table, IndexKeptLines* kept, const EntryNotification& onEntry,
                    const UnrecognizedLineReport& onUnrecognized);

    // `text` is the line as the program's text, or, when `isText` is false, only a readable
    // form of it; `span` is where the line stands in the file, its line end included.
    void Take(std::string_view text, bool isText, IndexLineSpan span = {});

  private:
    enum class Place { BeforeFirstHeader, Cache, Other };

    CacheTable& table_;
    IndexKeptLines* kept_;
    const EntryNotification& onEntry_;
    const UnrecognizedLineReport& onUnrecognized_;
    Place place_ = Place::BeforeFirstHeader;
};

// Empties the table and fills it with the entries of section "Cache", in file order, taking
// each line's bytes as its text. Content never stops it; a read error throws FileError out
// of the reader.
void ReadCacheIndex(LineReader& reader, CacheTable& table, const EntryNotification& onEntry,
                    const UnrecognizedLineReport& onUnrecognized);

// The two fields of an entry line, by the rules of the index format.
CacheEntry SplitEntryLine(std::string_view trimmedLine);
