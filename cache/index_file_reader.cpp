#include "cache/index_file_reader.h"

#include <cstring>
#include <vector>

#include "files/first_bytes.h"
#include "files/line_reader.h"
#include "util/utf.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeMark[] = "\xFF\xFE";
constexpr char kUtf16BeMark[] = "\xFE\xFF";

// Gives the bytes read ahead to tell the encoding, then the rest of the file.
class ReadAheadFile : public ReadableFile {
  public:
    ReadAheadFile(ReadableFile& file, std::string ahead) : file_(file), ahead_(std::move(ahead)) {}

    size_t Read(char* buffer, size_t capacity) override {
        if (taken_ == ahead_.size()) return file_.Read(buffer, capacity);
        const size_t size = std::min(capacity, ahead_.size() - taken_);
        std::memcpy(buffer, ahead_.data() + taken_, size);
        taken_ += size;
        return size;
    }

  private:
    ReadableFile& file_;
    std::string ahead_;
    size_t taken_ = 0;
};

std::string ReadUpTo(ReadableFile& file, size_t count) {
    std::string bytes(count, '\0');
    bytes.resize(ReadFull(file, bytes.data(), count));
    return bytes;
}

// An ANSI line is text when its bytes come back the same from UTF-16: only then can a
// rewrite give them back and a path name the file the game made.
bool AnsiLineText(AnsiCodePage& codePage, const std::string& raw, std::string& text) {
    std::u16string wide;
    bool ok = codePage.ToUtf16(raw, wide);
    std::string back;
    ok = ok && codePage.FromUtf16(wide, back) && back == raw;
    text = Utf8Of(wide);
    return ok;
}

// Returns the bytes from a 0x1A that ends the text to the end of the file.
std::string SortByteLines(ReadableFile& file, AnsiCodePage& codePage, IndexEncoding encoding,
                          IndexLineSorter& sorter) {
    LineReader reader(file);
    std::string raw;
    std::string text;
    while (reader.ReadString(raw)) {
        if (IsAscii(raw)) {
            sorter.Take(raw, raw, true);
        } else if (encoding == IndexEncoding::Utf8) {
            std::u16string wide;
            const bool ok = Utf8ToUtf16(raw, wide);
            sorter.Take(ok ? raw : Utf8Of(wide), raw, ok);
        } else {
            const bool ok = AnsiLineText(codePage, raw, text);
            sorter.Take(text, raw, ok);
        }
    }
    return reader.RestFromEndOfText();
}

// UTF-16 lines end at U+000A, a U+000D before it belonging to the line end. A line is text
// when it is UTF-16, no lone surrogate in it: Windows names files in UTF-16, so every such
// name can be moved. Returns a last odd byte, half a character, which is kept as it is.
std::string SortUtf16Lines(ReadableFile& file, bool bigEndian, IndexLineSorter& sorter) {
    std::string bytes;
    std::vector<char> chunk(64 * 1024);
    for (size_t got; (got = file.Read(chunk.data(), chunk.size())) > 0;)
        bytes.append(chunk.data(), got);
    const size_t units = bytes.size() / 2;
    const int low = bigEndian ? 1 : 0;
    auto unitAt = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i + low]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1 - low]) << 8);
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
        sorter.Take(text, std::string_view(bytes).substr(2 * start, 2 * (stop - start)), ok);
        start = end + 1;
    }
    return bytes.size() % 2 ? bytes.substr(bytes.size() - 1) : std::string();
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
    std::string ahead = ReadUpTo(file, 3);
    size_t markSize = 0;
    bool marked = true;
    const IndexEncoding encoding = EncodingOfFirstBytes(ahead, markSize, marked);
    ahead.erase(0, markSize);
    IndexLineSorter sorter(table, &kept, onEntry, onUnrecognized);
    ReadAheadFile rest(file, std::move(ahead));
    std::string after;
    if (encoding == IndexEncoding::Utf16Le || encoding == IndexEncoding::Utf16Be)
        after = SortUtf16Lines(rest, encoding == IndexEncoding::Utf16Be, sorter);
    else
        after = SortByteLines(rest, codePage, encoding, sorter);
    kept.encoding = encoding;
    kept.marked = marked;
    kept.fromEndOfText = std::move(after);
}
