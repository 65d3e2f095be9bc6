#pragma once

#include <string>
#include <vector>

// How the index file's text is stored. The game writes the ANSI code page without a mark;
// an editor may have saved the file as UTF-8 or UTF-16LE, each with its mark.
enum class IndexEncoding {
    Ansi,
    Utf8,     // begins with EF BB BF
    Utf16Le,  // begins with FF FE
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
    // Lines before the first header.
    std::vector<std::string> beforeFirstHeader;
    // Lines of a "Cache" section whose text has no form as the program's text (a name with
    // no form in the ANSI code page, bytes that are no UTF-8): they can name no file.
    std::vector<std::string> unreadableEntries;
    // Every other section, in file order, each with its header line.
    std::vector<Section> otherSections;

    bool operator==(const IndexKeptLines& other) const {
        return encoding == other.encoding && beforeFirstHeader == other.beforeFirstHeader &&
               unreadableEntries == other.unreadableEntries && otherSections == other.otherSections;
    }

    void Clear() { *this = IndexKeptLines{}; }
    bool empty() const {
        return beforeFirstHeader.empty() && unreadableEntries.empty() && otherSections.empty();
    }
};
