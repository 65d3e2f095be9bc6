#pragma once

#include <string>
#include <vector>

#include "commands/cache_state.h"
#include "platform/platform.h"
#include "platform/work_progress.h"

// What became of one file to install.
enum class InstallOutcome {
    Installed,         // written to `where`
    AlreadyInstalled,  // the same package (same GUID), or the same bytes, stands at `where`
    OtherVersion,      // another version, or another file, stands at `where`: never replaced
    NotPackage,        // of a package kind, but no Unreal package
    Damaged,           // a .uz2 or an installer that is not whole
    Refused,           // a name, path or kind that cannot be installed
    Failed,            // reading or writing failed; nothing of it is left
    Skipped,           // in an archive, of no kind the game's folders hold (a read-me)
    Withheld,          // whole, but another file of its download stopped the download
    NotReached,        // the user cancelled before it
};

// The outcome as the report's Result column says it (install_report.cpp).
const char* OutcomeText(InstallOutcome outcome);

struct InstallRow {
    std::string file;  // as chosen: the file's name; "Mod.ut2mod: Maps\X.ut2" for a member
    InstallOutcome outcome = InstallOutcome::Installed;
    std::string where;  // the path in the game folder it went to or would go to
    std::string note;   // why, or what else is known
};

struct InstallReport {
    std::vector<InstallRow> rows;
    std::vector<std::string> mods;  // the names installers installed give themselves, in order
    bool cancelled = false;
};

// Installs each download into the game folder, in the order given:
// - "<name>.uz2" is decompressed to <name>, every chunk checked;
// - a ".ut4mod", ".ut2mod" or ".umod" installer gives each of its files under one of the
//   game's folders, at its path there, but its own Manifest.ini and Manifest.int, which name
//   the mod;
// - a .zip, .rar, .7z or tar archive gives each member where PlaceArchiveMember says, an
//   installer or archive inside it unpacked in turn; the rest of what it holds stays in it;
// - any other file is copied as it is.
// A file goes to the folder Move To Folders uses for its kind (an installer's to the path it
// names). What stands there already is never replaced: the same package or bytes are "already
// installed", anything else "another version". A download installs whole or not at all: each
// of its files is written beside its destination as a part, and only when every one is good
// are they moved into place; a file that is refused, damaged or of another version, a failure
// or a Cancel removes every part, and what the download had put in place. `progress` hears of
// each download and may cancel after the current file. Nothing in the cache or its index is
// touched.
InstallReport InstallPackages(const std::vector<std::string>& chosen, const std::string& gameFolder,
                              const GameLayout& layout, FileSystem& files, WorkProgress& progress);

// File > Install Packages and files dropped on the window: with no index loaded a box says so
// and none is returned; else the installs behind a progress window.
std::optional<InstallReport> InstallChosenFiles(const CacheState& state, Platform& platform,
                                                const std::vector<std::string>& chosen);

// True for a file that installs, by its name: a .uz2, an installer or a file of a kind that
// `classifier` knows.
bool IsInstallable(const std::string& path, const PackageClassifier& classifier);
