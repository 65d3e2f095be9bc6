#include "cache/cache_index_writer.h"

#include <memory>
#include <string_view>

#include "cache/cache_paths.h"
#include "platform/file_error.h"
#include "platform/utf.h"

namespace {

// A name beside the index that no other file holds yet; a leftover of an earlier run that
// died is never overwritten, so a try with the next number follows.
std::unique_ptr<WritableFile> CreateTemporary(FileSystem& files, const std::string& indexPath,
                                              std::string& tempPath) {
    constexpr int kTries = 100;
    for (int i = 0; i < kTries; ++i) {
        tempPath = indexPath + (i == 0 ? std::string(".tmp") : "." + std::to_string(i) + ".tmp");
        if (auto file = files.CreateNew(tempPath)) return file;
    }
    return nullptr;
}

// The whole file's bytes in one buffer, for one write: per-line calls would cost more than
// the write. Entry texts are cut from lines, so they hold no line feed and every line end is
// ours.
class IndexText {
  public:
    IndexText(AnsiCodePage& codePage, IndexEncoding encoding, const std::string& indexPath)
        : codePage_(codePage), encoding_(encoding), indexPath_(indexPath) {}

    std::string& bytes() { return bytes_; }

    void Mark() {
        if (encoding_ == IndexEncoding::Utf8) bytes_ += "\xEF\xBB\xBF";
        if (encoding_ == IndexEncoding::Utf16Le) bytes_ += "\xFF\xFE";
    }
    // A line kept as read: its bytes are already in the file's encoding.
    void KeptLine(std::string_view raw) {
        bytes_ += raw;
        LineEnd();
    }
    // A line of the program's text. The ANSI and UTF-8 forms of ASCII are its own bytes.
    void Text(std::string_view text) {
        if (encoding_ == IndexEncoding::Utf16Le) {
            line_ += text;
            return;
        }
        if (encoding_ == IndexEncoding::Utf8 || IsAscii(text)) {
            bytes_ += text;
            return;
        }
        std::string ansi;
        if (!Utf8ToUtf16(text, wide_) || !codePage_.FromUtf16(wide_, ansi))
            throw IndexTextError(indexPath_, std::string(text));
        bytes_ += ansi;
    }
    void EndText() {
        if (encoding_ == IndexEncoding::Utf16Le) {
            Utf8ToUtf16(line_, wide_);
            for (char16_t unit : wide_) {
                bytes_ += static_cast<char>(unit & 0xFF);
                bytes_ += static_cast<char>(unit >> 8);
            }
            line_.clear();
        }
        LineEnd();
    }

  private:
    void LineEnd() {
        if (encoding_ == IndexEncoding::Utf16Le)
            bytes_.append("\r\0\n\0", 4);
        else
            bytes_ += "\r\n";
    }

    AnsiCodePage& codePage_;
    const IndexEncoding encoding_;
    const std::string& indexPath_;
    std::string bytes_;
    std::string line_;
    std::u16string wide_;
};

std::string IndexBytesOf(AnsiCodePage& codePage, const std::string& indexPath,
                         const CacheTable& table, const IndexKeptLines& kept) {
    IndexText text(codePage, kept.encoding, indexPath);
    size_t size = 16;
    for (const CacheEntry& entry : table.entries())
        size += entry.guid.size() + entry.fileName.size() + 6;
    text.bytes().reserve(size);
    text.Mark();
    // A kept ANSI line that begins with a mark's bytes came after blank lines, which are not
    // kept; at the start of the file it would make the next read take the file for another
    // encoding, so a blank line still goes first.
    if (kept.encoding == IndexEncoding::Ansi && !kept.beforeFirstHeader.empty()) {
        const std::string& first = kept.beforeFirstHeader.front();
        if (first.compare(0, 3, "\xEF\xBB\xBF") == 0 || first.compare(0, 2, "\xFF\xFE") == 0)
            text.KeptLine("");
    }
    for (const std::string& line : kept.beforeFirstHeader) text.KeptLine(line);
    text.Text("[Cache]");
    text.EndText();
    for (const CacheEntry& entry : table.entries()) {
        // Two shapes that the plain line would not read back as the same entry: an empty
        // GUID before a name ("=B" reads as GUID B), and "[x=y]", which reads as a header
        // and would hide every later entry. Each gets the spelling that reads back exactly.
        const bool emptyGuid = entry.guid.empty() && !entry.fileName.empty();
        const bool looksLikeHeader = !entry.guid.empty() && entry.guid.front() == '[' &&
                                     !entry.fileName.empty() && entry.fileName.back() == ']';
        if (emptyGuid) text.Text("= ");
        text.Text(entry.guid);
        text.Text("=");
        text.Text(entry.fileName);
        if (looksLikeHeader) text.Text("=");
        text.EndText();
    }
    for (const std::string& line : kept.unreadableEntries) text.KeptLine(line);
    for (const IndexKeptLines::Section& section : kept.otherSections) {
        text.KeptLine(section.header);
        for (const std::string& line : section.lines) text.KeptLine(line);
    }
    return std::move(text.bytes());
}

}  // namespace

IndexPlacementError::IndexPlacementError(const std::string& indexPath)
    : std::runtime_error("The cache index could not be written:\n" + indexPath +
                         "\nIts folder may be missing, or the file read-only or in use. "
                         "The index on disk was left as it was.") {}

IndexTextError::IndexTextError(const std::string& indexPath, const std::string& name)
    : std::runtime_error("The cache index could not be written:\n" + indexPath + "\nThe name " +
                         name +
                         " has no form in the system's code page. The index on disk was "
                         "left as it was.") {}

IndexFingerprint WriteCacheIndex(FileSystem& files, AnsiCodePage& codePage,
                                 const std::string& gameFolder, const CacheTable& table,
                                 const IndexKeptLines& kept) {
    const std::string indexPath = IndexPathFor(gameFolder);
    const std::string bytes = IndexBytesOf(codePage, indexPath, table, kept);
    std::string tempPath;
    std::unique_ptr<WritableFile> file = CreateTemporary(files, indexPath, tempPath);
    if (!file) throw IndexPlacementError(indexPath);
    try {
        file->Write(bytes.data(), bytes.size());
        file->Finish();
    } catch (...) {
        file.reset();
        files.RemoveFile(tempPath);
        throw;
    }
    file.reset();
    if (!files.ReplaceWith(tempPath, indexPath)) {
        files.RemoveFile(tempPath);
        throw IndexPlacementError(indexPath);
    }
    return FingerprintOf(bytes);
}
