#include "cache/cache_index_writer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string_view>

#include "cache/cache_paths.h"
#include "files/file_part.h"
#include "platform/file_error.h"
#include "util/utf.h"

namespace {

// Copies `text` to `out` and returns the end of the copy.
char* Put(char* out, std::string_view text) {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// The most an entry's line takes beyond its two fields: "= ", "=", "=" and CR LF.
constexpr size_t kEntryLineExtra = 6;

// Writes an entry's line, without its line end, and returns its end. Two shapes that the
// plain line would not read back as the same entry: an empty GUID before a name ("=B" reads
// as GUID B), and "[x=y]", which reads as a header and would hide every later entry. Each gets
// the spelling that reads back exactly.
char* PutEntry(char* out, std::string_view guid, std::string_view fileName) {
    const bool emptyGuid = guid.empty() && !fileName.empty();
    const bool looksLikeHeader =
        !guid.empty() && guid.front() == '[' && !fileName.empty() && fileName.back() == ']';
    if (emptyGuid) out = Put(out, "= ");
    out = Put(out, guid);
    out = Put(out, "=");
    out = Put(out, fileName);
    if (looksLikeHeader) out = Put(out, "=");
    return out;
}

// The file's form of a line of the program's text, at `out`; returns its end. ASCII is its
// own ANSI form, and the ANSI form is never longer than the UTF-8 one. Throws IndexTextError
// for text with no form in the ANSI code page.
char* PutText(char* out, std::string_view text, IndexEncoding encoding, AnsiCodePage& codePage,
              const std::string& indexPath) {
    if (encoding == IndexEncoding::Utf8 || (encoding == IndexEncoding::Ansi && IsAscii(text)))
        return Put(out, text);
    std::u16string wide;
    const bool valid = Utf8ToUtf16(text, wide);
    if (encoding == IndexEncoding::Ansi) {
        std::string ansi;
        if (!valid || !codePage.FromUtf16(wide, ansi))
            throw IndexTextError(indexPath, std::string(text));
        return Put(out, ansi);
    }
    if (!valid) throw IndexTextError(indexPath, std::string(text));
    const int low = encoding == IndexEncoding::Utf16Be ? 1 : 0;
    for (char16_t unit : wide) {
        out[low] = static_cast<char>(unit & 0xFF);
        out[1 - low] = static_cast<char>(unit >> 8);
        out += 2;
    }
    return out;
}

// The index file of a table that was read from no file: its mark, "[Cache]" and one line per
// entry, each ending in CR LF, and where each entry's line stands. Entry texts are cut from
// lines, so they hold no line feed and every line end is ours.
IndexKeptLines IndexOfTable(AnsiCodePage& codePage, const std::string& indexPath,
                            const CacheTable& table, IndexEncoding encoding, bool marked) {
    const bool utf16 = encoding == IndexEncoding::Utf16Le || encoding == IndexEncoding::Utf16Be;
    const bool bigEndian = encoding == IndexEncoding::Utf16Be;
    std::string_view mark = "";
    if (encoding == IndexEncoding::Utf8)
        mark = "\xEF\xBB\xBF";
    else if (utf16 && marked)
        mark = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    const std::string_view lineEnd = !utf16      ? std::string_view("\r\n")
                                     : bigEndian ? std::string_view("\0\r\0\n", 4)
                                                 : std::string_view("\r\0\n\0", 4);
    // At most two bytes of UTF-16 for a byte of UTF-8; an entry's line end is within its
    // extra bytes.
    const size_t widening = utf16 ? 2 : 1;
    size_t size = mark.size() + widening * 7 + lineEnd.size();
    for (const CacheEntry& entry : table.entries())
        size += widening * (entry.guid.size() + entry.fileName.size() + kEntryLineExtra);
    IndexKeptLines index;
    index.encoding = encoding;
    index.marked = marked;
    index.fromFile = true;
    index.entryLines.reserve(table.entries().size());
    std::string& bytes = index.bytes;
    bytes.assign(size, '\0');
    char* out = Put(bytes.data(), mark);
    out = Put(PutText(out, "[Cache]", encoding, codePage, indexPath), lineEnd);
    std::string line;
    for (const CacheEntry& entry : table.entries()) {
        char* const start = out;
        // Most lines are their own bytes in the file, put in place; the rest are spelled out
        // first, then converted.
        if (encoding == IndexEncoding::Utf8 ||
            (encoding == IndexEncoding::Ansi && IsAscii(entry.guid) && IsAscii(entry.fileName))) {
            out = Put(PutEntry(out, entry.guid, entry.fileName), lineEnd);
        } else {
            line.resize(entry.guid.size() + entry.fileName.size() + kEntryLineExtra);
            line.resize(static_cast<size_t>(PutEntry(line.data(), entry.guid, entry.fileName) -
                                            line.data()));
            out = Put(PutText(out, line, encoding, codePage, indexPath), lineEnd);
        }
        index.entryLines.push_back(IndexLineSpan{static_cast<size_t>(start - bytes.data()),
                                                 static_cast<size_t>(out - start)});
    }
    bytes.resize(static_cast<size_t>(out - bytes.data()));
    return index;
}

// The file less the lines of the entries taken out, and where the remaining entries' lines
// stand in it: every other byte as it was.
IndexKeptLines WithoutRemovedLines(const IndexKeptLines& kept) {
    std::vector<IndexLineSpan> removed = kept.removedLines;
    std::sort(removed.begin(), removed.end(),
              [](const IndexLineSpan& a, const IndexLineSpan& b) { return a.offset < b.offset; });
    IndexKeptLines index;
    index.encoding = kept.encoding;
    index.marked = kept.marked;
    index.fromFile = true;
    size_t removedBytes = 0;
    for (const IndexLineSpan& span : removed) removedBytes += span.size;
    index.bytes.reserve(kept.bytes.size() - std::min(removedBytes, kept.bytes.size()));
    size_t from = 0;
    for (const IndexLineSpan& span : removed) {
        index.bytes.append(kept.bytes, from, span.offset - from);
        from = span.offset + span.size;
    }
    index.bytes.append(kept.bytes, from, std::string::npos);
    // Both lists run in file order: each kept line moves forward by the removed bytes before it.
    index.entryLines.reserve(kept.entryLines.size());
    size_t next = 0;
    size_t shift = 0;
    for (const IndexLineSpan& span : kept.entryLines) {
        while (next < removed.size() && removed[next].offset < span.offset)
            shift += removed[next++].size;
        index.entryLines.push_back(IndexLineSpan{span.offset - shift, span.size});
    }
    return index;
}

}  // namespace

IndexPlacementError::IndexPlacementError(const std::string& indexPath)
    : std::runtime_error("The cache index could not be written:\n" + indexPath +
                         "\nIts folder may be missing, or the file read-only or in use. "
                         "The index on disk was left as it was.") {}

IndexTextError::IndexTextError(const std::string& indexPath, const std::string& line)
    : std::runtime_error("The cache index could not be written:\n" + indexPath + "\nThe entry " +
                         line +
                         " has no form in the system's code page. The index on disk was "
                         "left as it was.") {}

IndexEncodingError::IndexEncodingError(const std::string& indexPath)
    : std::runtime_error(UnknownEncodingMessage(indexPath) +
                         " The index on disk was left as it was.") {}

std::string UnknownEncodingMessage(const std::string& indexPath) {
    return "The cache index cannot be rewritten:\n" + indexPath +
           "\nIts encoding cannot be told (it begins with two zero bytes), and a guess could "
           "leave a file the game cannot read.";
}

IndexChangedError::IndexChangedError(const std::string& indexPath)
    : std::runtime_error("The cache index changed while it was being rewritten:\n" + indexPath +
                         "\nAnother program, most likely the game, kept writing it. The index "
                         "on disk was left as that program wrote it.") {}

WrittenIndex WriteCacheIndex(FileSystem& files, AnsiCodePage& codePage,
                             const std::string& gameFolder, const GameLayout& layout,
                             const CacheTable& table, const IndexKeptLines& kept,
                             const std::function<bool()>& unchanged) {
    const std::string indexPath = IndexPathFor(gameFolder, layout);
    if (kept.encoding == IndexEncoding::Unknown) throw IndexEncodingError(indexPath);
    IndexKeptLines written =
        kept.fromFile ? WithoutRemovedLines(kept)
                      : IndexOfTable(codePage, indexPath, table, kept.encoding, kept.marked);
    FilePart part(files, indexPath);
    if (!part.made()) throw IndexPlacementError(indexPath);
    part.out().Write(written.bytes.data(), written.bytes.size());
    part.Finish();
    // The last look before the replace: what another program wrote since the base was read
    // must not be replaced by a form that lacks it.
    if (unchanged && !unchanged()) throw IndexChangedError(indexPath);
    if (!part.PublishReplacing()) throw IndexPlacementError(indexPath);
    const IndexFingerprint fingerprint = FingerprintOf(written.bytes);
    return WrittenIndex{std::move(written), fingerprint};
}
