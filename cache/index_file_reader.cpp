#include "cache/index_file_reader.h"

#include <algorithm>
#include <string>

#include "files/first_bytes.h"
#include "util/utf.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";
constexpr char kEndOfText = 0x1A;

// An ANSI line is text when its bytes come back the same from UTF-16: only then can a
// rewrite give them back and a path name the file the game made.
bool AnsiLineText(AnsiCodePage& codePage, std::string_view raw, std::string& text) {
    std::u16string wide;
    bool ok = codePage.ToUtf16(std::string(raw), wide);
    std::string back;
    ok = ok && codePage.FromUtf16(wide, back) && back == raw;
    text = Utf8Of(wide);
    return ok;
}

// The lines of a file of bytes from `begin`, as a text-mode stream reads them: a line feed
// ends a line, a carriage return directly before it belongs to the line end, a lone carriage
// return stays, a byte 0x1A ends the text.
void SortByteLines(std::string_view bytes, size_t begin, AnsiCodePage& codePage,
                   IndexEncoding encoding, IndexLineSorter& sorter) {
    const size_t stop = std::min(bytes.find(kEndOfText, begin), bytes.size());
    std::string text;
    for (size_t start = begin; start < stop;) {
        const size_t lf = bytes.find('\n', start);
        const size_t lineEnd = lf < stop ? lf : stop;
        const size_t next = lf < stop ? lf + 1 : stop;
        size_t textEnd = lineEnd;
        if (lf < stop && textEnd > start && bytes[textEnd - 1] == '\r') --textEnd;
        const std::string_view raw = bytes.substr(start, textEnd - start);
        const IndexLineSpan span{start, next - start};
        if (IsAscii(raw)) {
            sorter.Take(raw, true, span);
        } else if (encoding == IndexEncoding::Utf8) {
            std::u16string wide;
            const bool ok = Utf8ToUtf16(raw, wide);
            if (ok)
                sorter.Take(raw, true, span);
            else
                sorter.Take(Utf8Of(wide), false, span);
        } else {
            const bool ok = AnsiLineText(codePage, raw, text);
            sorter.Take(text, ok, span);
        }
        start = next;
    }
}

// UTF-16 lines end at U+000A, a U+000D before it belonging to the line end. A line is text
// when it is UTF-16, no lone surrogate in it: Windows names files in UTF-16, so every such
// name can be moved. A last odd byte, half a character, is no line.
void SortUtf16Lines(std::string_view bytes, size_t begin, bool bigEndian, IndexLineSorter& sorter) {
    const size_t units = (bytes.size() - begin) / 2;
    const int low = bigEndian ? 1 : 0;
    auto unitAt = [&](size_t i) {
        const size_t at = begin + 2 * i;
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[at + low]) |
                                     static_cast<unsigned char>(bytes[at + 1 - low]) << 8);
    };
    std::u16string line;
    std::string text;
    for (size_t start = 0; start < units;) {
        size_t end = start;
        while (end < units && unitAt(end) != u'\n') ++end;
        size_t stop = end;
        if (end < units && stop > start && unitAt(stop - 1) == u'\r') --stop;
        line.clear();
        for (size_t i = start; i < stop; ++i) line += unitAt(i);
        const bool ok = Utf16ToUtf8(line, text);
        const size_t next = end < units ? end + 1 : end;
        sorter.Take(text, ok, IndexLineSpan{begin + 2 * start, 2 * (next - start)});
        start = next;
    }
}

}  // namespace

IndexEncoding EncodingOfFirstBytes(std::string_view ahead, size_t& markSize, bool& marked) {
    markSize = 0;
    marked = true;
    if (ahead.compare(0, 3, kUtf8Mark) == 0) {
        markSize = 3;
        return IndexEncoding::Utf8;
    }
    if (ahead.compare(0, 2, kUtf16LeMark) == 0) {
        markSize = 2;
        return IndexEncoding::Utf16Le;
    }
    if (ahead.compare(0, 2, kUtf16BeMark) == 0) {
        markSize = 2;
        return IndexEncoding::Utf16Be;
    }
    if (ahead.size() < 2 || (ahead[0] != '\0' && ahead[1] != '\0')) return IndexEncoding::Ansi;
    marked = false;
    if (ahead[0] == '\0' && ahead[1] == '\0') return IndexEncoding::Unknown;
    return ahead[1] == '\0' ? IndexEncoding::Utf16Le : IndexEncoding::Utf16Be;
}

void ReadIndexFile(ReadableFile& file, AnsiCodePage& codePage, CacheTable& table,
                   IndexKeptLines& kept, const EntryNotification& onEntry,
                   const UnrecognizedLineReport& onUnrecognized) {
    std::string bytes = ReadToEnd(file);
    size_t markSize = 0;
    bool marked = true;
    const IndexEncoding encoding = EncodingOfFirstBytes(bytes, markSize, marked);
    IndexLineSorter sorter(table, &kept, onEntry, onUnrecognized);
    if (encoding == IndexEncoding::Utf16Le || encoding == IndexEncoding::Utf16Be)
        SortUtf16Lines(bytes, markSize, encoding == IndexEncoding::Utf16Be, sorter);
    else
        SortByteLines(bytes, markSize, codePage, encoding, sorter);
    kept.encoding = encoding;
    kept.marked = marked;
    kept.fromFile = true;
    kept.bytes = std::move(bytes);
}
