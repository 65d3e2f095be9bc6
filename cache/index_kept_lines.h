#pragma once

#include <string>
#include <vector>

// How the index file's text is stored. The game writes the ANSI code page without a mark;
// an editor may have saved the file as UTF-8 with its mark, or as UTF-16 in either byte
// order, with its mark or without one. An index begins with ASCII text, so UTF-16 without
// a mark shows in a zero byte among its first two.
enum class IndexEncoding {
    Ansi,
    Utf8,     // begins with EF BB BF
    Utf16Le,  // FF FE, or no mark and a zero second byte
    Utf16Be,  // FE FF, or no mark and a zero first byte
    // Two zero bytes first: no encoding can be told. Read as ANSI, never rewritten, as any
    // guess could turn the file into one the game cannot read.
    Unknown,
};

// Everything of an index file besides the entries of its "Cache" sections, as read, so that
// a rewrite gives it back. A kept line is the file's own bytes, in its encoding, without its
// line end; blank lines are not kept.
struct IndexKeptLines {
    struct Section {
        std::string header;
        std::vector<std::string> lines;

        bool operator==(const Section& other) const {
            return header == other.header && lines == other.lines;
        }
    };

    IndexEncoding encoding = IndexEncoding::Ansi;
    // Whether a UTF-16 file began with its mark, as the rewrite writes it again.
    bool marked = true;
    // Lines before the first header.
    std::vector<std::string> beforeFirstHeader;
    // Lines of a "Cache" section whose text has no form as the program's text (a name with
    // no form in the ANSI code page, bytes that are no UTF-8): they can name no file.
    std::vector<std::string> unreadableEntries;
    // Every other section, in file order, each with its header line.
    std::vector<Section> otherSections;
    // The bytes after the text, as they were, which a rewrite puts after everything else: in
    // a file of bytes, from a 0x1A, which ends the text that is read, to the end; in a UTF-16
    // file, a last odd byte.
    std::string fromEndOfText;

    bool operator==(const IndexKeptLines& other) const {
        return encoding == other.encoding && marked == other.marked &&
               beforeFirstHeader == other.beforeFirstHeader &&
               unreadableEntries == other.unreadableEntries &&
               otherSections == other.otherSections && fromEndOfText == other.fromEndOfText;
    }

    void Clear() { *this = IndexKeptLines{}; }
    bool empty() const {
        return beforeFirstHeader.empty() && unreadableEntries.empty() && otherSections.empty() &&
               fromEndOfText.empty();
    }
};
