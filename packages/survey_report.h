#pragma once

#include <string>
#include <vector>

#include "packages/package_survey.h"

// The report's columns, in the order they show.
enum class SurveyColumn { Name, Kind, Size, State, Missing, Note };
constexpr int kSurveyColumns = 6;
const char* ColumnTitle(SurveyColumn column);

// A cell as the report window shows it: sizes as "1.5 MB", missing packages by name, between
// commas.
std::string CellText(const SurveyRow& row, SurveyColumn column);

// How the window shows no kind: a dash, which no folder is named.
constexpr char kNoKindDash[] = "\xE2\x80\x94";

// Tab-separated text with a header line and one line per row, CR LF ends, sizes in bytes:
// for pasting into a forum post or a spreadsheet. No kind shows as `noKind`.
std::string ReportText(const std::vector<SurveyRow>& rows, const std::string& noKind = kNoKindDash);

// The counts of each state and the total size of the cached files, in one line.
std::string SummaryLine(const std::vector<SurveyRow>& rows);

// Sorts by one column, keeping the order of equal rows; names compare without letter case and
// sizes as numbers, a missing size first.
void SortRows(std::vector<SurveyRow>& rows, SurveyColumn column, bool ascending);

// "12.3 MB", "850 KB", "17 bytes".
std::string SizeText(uint64_t bytes);
