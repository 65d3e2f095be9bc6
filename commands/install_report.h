#pragma once

#include <string>

#include "commands/install_packages.h"

// The install report's columns, in the order they show.
enum class InstallColumn { File, Result, Where, Note };
constexpr int kInstallColumns = 4;
const char* InstallColumnTitle(InstallColumn column);

std::string InstallCellText(const InstallRow& row, InstallColumn column);

// Tab-separated text with a header line and one line per row, CR LF ends.
std::string InstallReportText(const InstallReport& report);

// The count of each outcome, and the mods the installers named, in one line.
std::string InstallSummaryLine(const InstallReport& report);

// Sorts on a column, without regard to letter case, keeping the order of equal rows.
void SortInstallRows(std::vector<InstallRow>& rows, InstallColumn column, bool ascending);
