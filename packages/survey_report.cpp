/*
 * Turns survey rows into text for a window's cells, a tab-separated report and a one-line summary,
 * and sorts the rows. The window and the report share the wording of kinds, states and missing
 * packages, but the report writes sizes as plain byte counts and blanks out characters that would
 * break its columns. Sorting by a text column compares the same cell text the window shows, while
 * sizes and states are compared by value. Nothing is kept between calls.
 */
#include "packages/survey_report.h"

#include "cache/package_classifier.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>
#include <set>

#include "util/ascii_case.h"
#include "util/count_text.h"

namespace {

// Gives -1, 0 or 1 by comparing byte by byte in lower case. When one text begins the other, the
// shorter comes first, so "map" precedes "Map2".
int CompareFolded(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        // The cast matters: std::tolower is undefined for negative values, which bytes of
        // non-ASCII text would be where char is signed.
        const int x = std::tolower(static_cast<unsigned char>(a[i]));
        const int y = std::tolower(static_cast<unsigned char>(b[i]));
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// Tabs and line ends inside a text would break the columns of a pasted report.
std::string Cell(std::string text) {
    // Characters are swapped one for one, so a CR LF pair becomes two spaces.
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
    return text;
}

}  // namespace

const char* ColumnTitle(SurveyColumn column) {
    switch (column) {
        case SurveyColumn::Name:
            return "Name";
        case SurveyColumn::Kind:
            return "Kind";
        case SurveyColumn::Size:
            return "Size";
        case SurveyColumn::State:
            return "State";
        case SurveyColumn::Missing:
            return "Missing";
        case SurveyColumn::Note:
            return "Note";
    }
    // Reached just by a value that is none of the enumerators.
    return "";
}

// The unit is chosen before rounding, so 1048575 bytes, one short of a megabyte, shows as "1024
// KB" and not "1.0 MB".
std::string SizeText(uint64_t bytes) {
    char text[32];
    if (bytes < 1024)
        std::snprintf(text, sizeof text, bytes == 1 ? "%u byte" : "%u bytes",
                      static_cast<unsigned>(bytes));
    else if (bytes < 1024 * 1024)
        std::snprintf(text, sizeof text, "%.0f KB", bytes / 1024.0);
    else if (bytes < 1024ull * 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", bytes / (1024.0 * 1024));
    else
        std::snprintf(text, sizeof text, "%.2f GB", bytes / (1024.0 * 1024 * 1024));
    return text;
}

namespace {

std::string MissingText(const SurveyRow& row) {
    std::string text;
    for (const std::string& name : row.missing) text += (text.empty() ? "" : ", ") + name;
    return text;
}

// Replaces the kNoFolder marker with text for people; the report's caller may choose that text,
// while the window takes the dash.
std::string KindText(const std::string& kind, const std::string& noKind = kNoKindDash) {
    return kind == kNoFolder ? noKind : kind;
}

// How the summary counts a state: in words that hold no comma, as the parts are listed.
const char* SummaryWords(PackageState state) {
    switch (state) {
        case PackageState::SameInstalled:
            return "already installed (same version)";
        case PackageState::SameFile:
            return "already installed (same file)";
        case PackageState::SameGuidOtherFile:
            return "installed with the same GUID but other bytes";
        case PackageState::CachedFileItself:
            return "installed as a link to the cached file";
        case PackageState::OtherInstalled:
            return "other version installed";
        case PackageState::OtherFile:
            return "other file installed";
        case PackageState::NotInstalled:
            return "not installed";
        case PackageState::FolderInTheWay:
            return "with a folder in its place";
        case PackageState::Damaged:
            return "damaged";
        case PackageState::CachedMissing:
            return "cached file missing";
        case PackageState::NotPackage:
            return "not a package";
        case PackageState::Unreadable:
            return "unreadable";
        // These three get no words here because SummaryLine skips them in its list of states and
        // words them itself.
        case PackageState::Unlisted:
        case PackageState::LeftoverDownload:
        case PackageState::OtherCacheFile:
            break;
    }
    return "";
}

}  // namespace

std::string CellText(const SurveyRow& row, SurveyColumn column) {
    switch (column) {
        case SurveyColumn::Name:
            return row.name;
        case SurveyColumn::Kind:
            return KindText(row.kind);
        case SurveyColumn::Size:
            // An unknown size leaves the cell empty, unlike a file of zero bytes, which shows "0
            // bytes".
            return row.size ? SizeText(*row.size) : std::string();
        case SurveyColumn::State:
            return StateText(row.state);
        case SurveyColumn::Missing:
            return MissingText(row);
        case SurveyColumn::Note:
            return row.note;
    }
    return {};
}

std::string ReportText(const std::vector<SurveyRow>& rows, const std::string& noKind) {
    std::string text;
    // Casting the index relies on the enumerators running from 0 without gaps and on
    // kSurveyColumns matching their number.
    for (int c = 0; c < kSurveyColumns; ++c)
        text += std::string(c ? "\t" : "") + ColumnTitle(static_cast<SurveyColumn>(c));
    text += "\r\n";
    for (const SurveyRow& row : rows) {
        // The cells are written out by hand in the order of SurveyColumn; a column added or moved
        // there must be changed here too, or the titles stand over the wrong values.
        text += Cell(row.name) + "\t" + Cell(KindText(row.kind, noKind)) + "\t" +
                (row.size ? std::to_string(*row.size) : std::string()) + "\t" +
                StateText(row.state) + "\t" + Cell(MissingText(row)) + "\t" + Cell(row.note) +
                "\r\n";
    }
    return text;
}

std::string SummaryLine(const std::vector<SurveyRow>& rows) {
    // An ordered map, so the states are listed in the order PackageState declares them.
    std::map<PackageState, int> counts;
    uint64_t total = 0;
    int entries = 0;
    std::set<std::string> several;
    int lacking = 0;
    for (const SurveyRow& row : rows) {
        ++counts[row.state];
        if (!row.missing.empty()) ++lacking;
        if (row.size) total += *row.size;
        // Rows with a negative entry still add to the state counts and the total size, but not to
        // the number of entries that opens the line.
        if (row.entry >= 0) ++entries;
        // Collects names, not rows: two cached versions of one package, even in different letter
        // case, count as one name.
        if (row.versions > 1) several.insert(AsciiUppercased(row.name));
    }
    std::string line = CountText(static_cast<uint64_t>(entries), "entry", "entries");
    // The colon goes before the first listed state and semicolons before the rest. Three entries
    // that are all NotInstalled and total 4 MB give "3 entries: 3 not installed; 4.0 MB in the
    // cache."
    const char* separator = ": ";
    for (const auto& [state, count] : counts) {
        if (state == PackageState::Unlisted || state == PackageState::LeftoverDownload ||
            state == PackageState::OtherCacheFile)
            continue;
        line += separator + std::to_string(count) + " " + SummaryWords(state);
        separator = "; ";
    }
    // Looked up with find so that a state no row has adds no part to the line.
    if (const auto unlisted = counts.find(PackageState::Unlisted); unlisted != counts.end())
        line += "; " + std::to_string(unlisted->second) + " cached " +
                (unlisted->second == 1 ? "file" : "files") + " not listed";
    if (const auto left = counts.find(PackageState::LeftoverDownload); left != counts.end())
        line += "; " + CountText(static_cast<uint64_t>(left->second), "leftover download",
                                 "leftover downloads");
    if (const auto kept = counts.find(PackageState::OtherCacheFile); kept != counts.end())
        line += "; " + CountText(static_cast<uint64_t>(kept->second), "other .tmp file kept",
                                 "other .tmp files kept");
    if (lacking > 0)
        line +=
            "; " + (lacking == 1 ? std::string("1 entry lacks a package it needs")
                                 : std::to_string(lacking) + " entries lack packages they need");
    if (!several.empty())
        line +=
            "; " + CountText(several.size(), "name", "names") + " cached in more than one version";
    return line + "; " + SizeText(total) + " in the cache.";
}

void SortRows(std::vector<SurveyRow>& rows, SurveyColumn column, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const SurveyRow& a, const SurveyRow& b) {
        int order = 0;
        if (column == SurveyColumn::Size) {
            // Shifting known sizes up by one keeps 0 for a missing size, so it sorts before an
            // empty file, which becomes 1.
            const uint64_t x = a.size ? *a.size + 1 : 0;
            const uint64_t y = b.size ? *b.size + 1 : 0;
            order = x == y ? 0 : (x < y ? -1 : 1);
        } else if (column == SurveyColumn::State) {
            // States sort in their declared order, not alphabetically by the text shown.
            order = a.state == b.state ? 0 : (a.state < b.state ? -1 : 1);
        } else {
            order = CompareFolded(CellText(a, column), CellText(b, column));
        }
        // Descending tests for greater and does not negate the ascending test, which would call
        // equal rows less than each other and break what stable_sort requires. Equal rows thus
        // keep their order both ways.
        return ascending ? order < 0 : order > 0;
    });
}
