#include "commands/install_report.h"

#include <algorithm>

#include "util/ascii_case.h"

namespace {

constexpr InstallOutcome kOutcomes[] = {
    InstallOutcome::Installed,  InstallOutcome::AlreadyInstalled, InstallOutcome::OtherVersion,
    InstallOutcome::NotPackage, InstallOutcome::Damaged,          InstallOutcome::Refused,
    InstallOutcome::Failed,     InstallOutcome::Skipped,          InstallOutcome::Withheld,
    InstallOutcome::NotReached,
};

// Tabs and line ends inside a cell would break the text's rows and columns.
std::string Flat(std::string text) {
    for (char& c : text)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return text;
}

// A note as the report shows it: "The same file."
std::string Sentence(std::string note) {
    if (note.empty()) return note;
    note[0] = AsciiUpper(note[0]);
    if (note.back() != '.' && note.back() != ')') note += '.';
    return note;
}

}  // namespace

const char* OutcomeText(InstallOutcome outcome) {
    switch (outcome) {
        case InstallOutcome::Installed:
            return "installed";
        case InstallOutcome::AlreadyInstalled:
            return "already installed";
        case InstallOutcome::OtherVersion:
            return "another version installed";
        case InstallOutcome::NotPackage:
            return "not a package";
        case InstallOutcome::Damaged:
            return "damaged";
        case InstallOutcome::Refused:
            return "refused";
        case InstallOutcome::Failed:
            return "failed";
        case InstallOutcome::Skipped:
            return "left in the archive";
        case InstallOutcome::Withheld:
            return "not installed";
        case InstallOutcome::NotReached:
            return "not installed (cancelled)";
    }
    return "";
}

const char* InstallColumnTitle(InstallColumn column) {
    switch (column) {
        case InstallColumn::File:
            return "File";
        case InstallColumn::Result:
            return "Result";
        case InstallColumn::Where:
            return "In the game folder";
        case InstallColumn::Note:
            return "Note";
    }
    return "";
}

std::string InstallCellText(const InstallRow& row, InstallColumn column) {
    switch (column) {
        case InstallColumn::File:
            return row.file;
        case InstallColumn::Result:
            return OutcomeText(row.outcome);
        case InstallColumn::Where:
            return row.where;
        case InstallColumn::Note:
            return Sentence(row.note);
    }
    return "";
}

std::string InstallReportText(const InstallReport& report) {
    std::string text;
    for (int c = 0; c < kInstallColumns; ++c)
        text += std::string(c ? "\t" : "") + InstallColumnTitle(static_cast<InstallColumn>(c));
    text += "\r\n";
    for (const InstallRow& row : report.rows) {
        for (int c = 0; c < kInstallColumns; ++c)
            text += (c ? "\t" : "") + Flat(InstallCellText(row, static_cast<InstallColumn>(c)));
        text += "\r\n";
    }
    return text;
}

std::string InstallSummaryLine(const InstallReport& report) {
    std::string line;
    for (InstallOutcome outcome : kOutcomes) {
        const auto n = std::count_if(report.rows.begin(), report.rows.end(),
                                     [&](const InstallRow& row) { return row.outcome == outcome; });
        if (n == 0 && outcome != InstallOutcome::Installed) continue;
        line += (line.empty() ? "" : "; ") + std::to_string(n) + " " + OutcomeText(outcome);
    }
    if (report.cancelled) line += "; cancelled";
    if (!report.mods.empty()) {
        line += report.mods.size() == 1 ? ". Mod: " : ". Mods: ";
        for (size_t i = 0; i < report.mods.size(); ++i) line += (i ? ", " : "") + report.mods[i];
    }
    return line + ".";
}

void SortInstallRows(std::vector<InstallRow>& rows, InstallColumn column, bool ascending) {
    std::stable_sort(rows.begin(), rows.end(), [&](const InstallRow& a, const InstallRow& b) {
        const std::string x = AsciiUppercased(InstallCellText(a, column));
        const std::string y = AsciiUppercased(InstallCellText(b, column));
        return ascending ? x < y : y < x;
    });
}
