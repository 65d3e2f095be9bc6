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
    pos = stop + 1;
    return line.substr(start, stop - start);
}

bool IsHeader(std::string_view line) {
    return line.size() >= 2 && line.front() == '[' && line.back() == ']';
}

}  // namespace

CacheEntry SplitEntryLine(std::string_view trimmedLine) {
    size_t pos = 0;
    const std::string_view guid = TakeField(trimmedLine, pos);
    const std::string_view fileName = TakeField(trimmedLine, pos);
    return CacheEntry{std::string(Trim(guid)), std::string(Trim(fileName))};
}

void ReadCacheIndex(LineReader& reader, CacheTable& table, const EntryNotification& onEntry,
                    const UnrecognizedLineReport& onUnrecognized) {
    table.Clear();
    std::string section;
    std::string raw;
    while (reader.ReadString(raw)) {
        const std::string_view line = Trim(raw);
        if (line.empty()) continue;
        if (IsHeader(line)) {
            section.assign(line.substr(1, line.size() - 2));
            continue;
        }
        if (section == "Cache") {
            CacheEntry entry = SplitEntryLine(line);
            table.AddEntry(std::move(entry.guid), std::move(entry.fileName));
            if (onEntry) onEntry(table.count() - 1, table.fileName(table.count() - 1));
        } else if (onUnrecognized) {
            onUnrecognized(std::string(line));
        }
    }
}
