#pragma once

#include <cstddef>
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

// A line of the index file: where its bytes begin and how many they are, its line end
// included.
struct IndexLineSpan {
    size_t offset = 0;
    size_t size = 0;

    bool operator==(const IndexLineSpan& other) const {
        return offset == other.offset && size == other.size;
    }
};

// The index file as read, so that a rewrite takes out the lines of the entries removed since
// and changes no other byte: line ends as each line has them, blank lines, every header where
// it stands, notes, fields after the second, other sections, and the bytes after the end of
// the text.
struct IndexKeptLines {
    IndexEncoding encoding = IndexEncoding::Ansi;
    // Whether a UTF-16 file began with its mark.
    bool marked = true;
    // False until a file was read: a table that comes from no file is written out whole.
    bool fromFile = false;
    // The whole file's bytes, its mark included.
    std::string bytes;
    // The line of each entry of the table read with these bytes, in table order; entries
    // taken out since have moved their lines to `removedLines`.
    std::vector<IndexLineSpan> entryLines;
    // The lines of entries taken out of the table since the read, which a rewrite leaves out.
    std::vector<IndexLineSpan> removedLines;

    // The entries at these indices (ascending, no repeats) leave the table: their lines leave
    // the file at the next rewrite. Does nothing for a table that came from no file.
    void TakeOutEntries(const std::vector<int>& ascendingIndices);

    bool operator==(const IndexKeptLines& other) const {
        return encoding == other.encoding && marked == other.marked && fromFile == other.fromFile &&
               bytes == other.bytes && entryLines == other.entryLines &&
               removedLines == other.removedLines;
    }

    void Clear() { *this = IndexKeptLines{}; }
};
