/*
 * Sorts index lines into table entries and reported leftovers. ReadCacheIndex feeds each line to
 * one IndexLineSorter, whose place_ remembers the section opened last, so lines must come in file
 * order. Each line is trimmed, tested as a header, and only then split into fields.
 */
#include "cache/cache_index_reader.h"

namespace {

bool IsIndexSpace(char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

std::string_view Trim(std::string_view text) {
    while (!text.empty() && IsIndexSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsIndexSpace(text.back())) text.remove_suffix(1);
    return text;
}

// Skips every "=" from `pos`, then takes the bytes up to the next "=" or the end.
std::string_view TakeField(std::string_view line, size_t& pos) {
    while (pos < line.size() && line[pos] == '=') ++pos;
    if (pos >= line.size()) return {};
    const size_t start = pos;
    const size_t equals = line.find('=', start);
    const size_t stop = equals == std::string_view::npos ? line.size() : equals;
    // With no "=" left this is one past the line's end, so the next call returns an empty field.
    pos = stop + 1;
    return line.substr(start, stop - start);
}

bool IsHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

CacheEntry SplitEntryLine(std::string_view trimmedLine) {
    // "A=B=C" gives A and B and drops the rest; "=B" gives GUID B and no name; "= =B" keeps an
    // empty GUID, because the space counts as a field until it is trimmed below.
    size_t pos = 0;
    const std::string_view guid = TakeField(trimmedLine, pos);
    const std::string_view fileName = TakeField(trimmedLine, pos);
    return CacheEntry{std::string(Trim(guid)), std::string(Trim(fileName))};
}

// The table, `kept` and both callbacks are not copied, so they must outlive the sorter.
IndexLineSorter::IndexLineSorter(CacheTable& table, IndexKeptLines* kept,
                                 const EntryNotification& onEntry,
                                 const UnrecognizedLineReport& onUnrecognized)
    : table_(table), kept_(kept), onEntry_(onEntry), onUnrecognized_(onUnrecognized) {
    table_.Clear();
    if (kept_) kept_->Clear();
}

void IndexLineSorter::Take(std::string_view text, bool isText, IndexLineSpan span) {
    const std::string_view line = Trim(text);
    if (line.empty()) return;
    // A header is told by its brackets alone, so a section whose name has no form as text
    // is still a section; "Cache" always has one.
    if (IsHeader(line)) {
        // The match is exact: "[cache]" and "[ Cache ]" open another section. A second "[Cache]"
        // resumes adding entries.
        const bool cache = isText && line.substr(1, line.size() - 2) == "Cache";
        place_ = cache ? Place::Cache : Place::Other;
        return;
    }
    if (place_ == Place::Cache && isText) {
        CacheEntry entry = SplitEntryLine(line);
        table_.AddEntry(std::move(entry.guid), std::move(entry.fileName));
        // Pushed once per entry added, so span i belongs to entry i.
        if (kept_) kept_->entryLines.push_back(span);
        if (onEntry_) onEntry_(table_.count() - 1, table_.fileName(table_.count() - 1));
        return;
    }
    if (onUnrecognized_) onUnrecognized_(std::string(line));
}

void ReadCacheIndex(LineReader& reader, CacheTable& table, const EntryNotification& onEntry,
                    const UnrecognizedLineReport& onUnrecognized) {
    IndexLineSorter sorter(table, nullptr, onEntry, onUnrecognized);
    std::string raw;
    while (reader.ReadString(raw)) sorter.Take(raw, true);
}
