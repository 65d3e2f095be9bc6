#include "cache/index_file_reader.h"

#include <cstring>
#include <vector>

#include "platform/line_reader.h"
#include "platform/utf.h"

namespace {

constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr char kUtf16LeMark[] = "\xFF\xFE";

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
    size_t got = 0;
    while (got < count) {
        const size_t read = file.Read(bytes.data() + got, count - got);
        if (read == 0) break;
        got += read;
    }
    bytes.resize(got);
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

void SortByteLines(ReadableFile& file, AnsiCodePage& codePage, IndexEncoding encoding,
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
}

// UTF-16LE lines end at U+000A, a U+000D before it belonging to the line end. A last odd
// byte is half a character of a cut file, and no line.
void SortUtf16Lines(ReadableFile& file, AnsiCodePage& codePage, IndexLineSorter& sorter) {
    std::string bytes;
    std::vector<char> chunk(64 * 1024);
    for (size_t got; (got = file.Read(chunk.data(), chunk.size())) > 0;)
        bytes.append(chunk.data(), got);
    const size_t units = bytes.size() / 2;
    auto unitAt = [&](size_t i) {
        return static_cast<char16_t>(static_cast<unsigned char>(bytes[2 * i]) |
                                     static_cast<unsigned char>(bytes[2 * i + 1]) << 8);
    };
    std::u16string line;
    std::string ansi;
    std::string text;
    for (size_t start = 0; start < units;) {
        size_t end = start;
        while (end < units && unitAt(end) != u'\n') ++end;
        size_t stop = end;
        if (end < units && stop > start && unitAt(stop - 1) == u'\r') --stop;
        line.clear();
        for (size_t i = start; i < stop; ++i) line += unitAt(i);
        const bool ok = codePage.FromUtf16(line, ansi);
        Utf16ToUtf8(line, text);
        sorter.Take(text, std::string_view(bytes).substr(2 * start, 2 * (stop - start)), ok);
        start = end + 1;
    }
}

}  // namespace

void ReadIndexFile(ReadableFile& file, AnsiCodePage& codePage, CacheTable& table,
                   IndexKeptLines& kept, const EntryNotification& onEntry,
                   const UnrecognizedLineReport& onUnrecognized) {
    std::string ahead = ReadUpTo(file, 3);
    IndexEncoding encoding = IndexEncoding::Ansi;
    if (ahead.compare(0, 3, kUtf8Mark) == 0) {
        encoding = IndexEncoding::Utf8;
        ahead.clear();
    } else if (ahead.compare(0, 2, kUtf16LeMark) == 0) {
        encoding = IndexEncoding::Utf16Le;
        ahead.erase(0, 2);
    }
    IndexLineSorter sorter(table, &kept, onEntry, onUnrecognized);
    kept.encoding = encoding;
    ReadAheadFile rest(file, std::move(ahead));
    if (encoding == IndexEncoding::Utf16Le)
        SortUtf16Lines(rest, codePage, sorter);
    else
        SortByteLines(rest, codePage, encoding, sorter);
}
