#pragma once

#include <string>
#include <vector>

#include "cache/cache_table.h"
#include "cache/package_classifier.h"
#include "commands/export_for_redirect.h"
#include "commands/install_packages.h"
#include "commands/pack_into_archive.h"
#include "commands/redirect_sync.h"
#include "commands/remove_stale_entries.h"
#include "packages/needed_package_finder.h"
#include "packages/package_copies.h"
#include "packages/package_survey.h"

// The command line's --json documents: one per command on standard output, for scripts, with
// the field names the README lists (`format` counts their versions). Every string is valid
// UTF-8: a byte of a name that is not is written as "\xHH". Sizes are numbers of bytes; paths
// are as the platform writes them, given so by the caller.

// The game a document is about.
struct JsonGame {
    std::string name;    // "Unreal Tournament"
    std::string folder;  // the game folder
    std::string index;   // its cache.ini
};

// The stable identifiers of the states and outcomes: "not_installed", "installed", ...
const char* StateId(PackageState state);
const char* OutcomeId(InstallOutcome outcome);

std::string ListJson(const JsonGame& game, const CacheTable& table,
                     const PackageClassifier& classifier);
std::string CheckJson(const JsonGame& game, const std::vector<SurveyRow>& rows,
                      const std::string& purgeNote);
// `report`'s rows with their paths in the game folder as the platform writes them.
std::string InstallJson(const JsonGame& game, const InstallReport& report);
// Move's (or Delete's): how many entries were selected, how many left the cache, and whether
// the index's rewrite landed.
std::string RemovalJson(const JsonGame& game, bool deleting, size_t selected, size_t done,
                        bool rewritten, const std::vector<std::string>& keptAsNeeded = {});
// Redirect's: what was written, was up to date, was removed, and what is not sent and why.
std::string RedirectJson(const JsonGame& game, const std::string& folder,
                         const RedirectReport& report);
// Pack's: the archive, whether it was written, and what went into it.
std::string PackJson(const JsonGame& game, const std::string& archive, const PackSummary& summary);
std::string PruneJson(const JsonGame& game, const StaleRemoval& removal);
std::string ExportJson(const JsonGame& game, const std::string& folder, RedirectFormat format,
                       const ExportSummary& summary);
// `needs`: each package named, and what it needs with where the game finds each.
struct NeedsOfPackage {
    std::string name;
    std::vector<FoundPackage> needs;
};
std::string NeedsJson(const JsonGame& game, const std::vector<NeedsOfPackage>& packages);

// `why`: every copy of a package name, the one loaded first, and a version mismatch.
std::string WhyJson(const JsonGame& game, const std::string& name, const PackageCopies& found);

// A command that was understood and failed before its own document: what went wrong, as its
// last message says. `game` is null when none was loaded or found.
std::string ErrorJson(const std::string& command, const JsonGame* game, const std::string& error);
