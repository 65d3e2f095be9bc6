#pragma once

#include <string>
#include <string_view>

#include "cache/package_classifier.h"

// Where a member of a download archive goes, by its path in the archive:
// - under the game's folder that its path names, from that part on, at any depth and in any
//   letter case ("Pack/Maps/DM-X.ut2", "UT2004/maps/DM-X.ut2" and "DM-X/Textures/X.utx" go
//   to Maps\DM-X.ut2, Maps\DM-X.ut2 and Textures\X.utx);
// - else, for a file of a package kind, to the folder Move To Folders uses for it;
// - a ".uz2" or ".uz" member is its package, placed by the package's own name;
// - a mod installer or an archive is unpacked in turn;
// - only what the game loads is placed: packages, .int and the other files of System, and
//   what the game's other folders (Help, Web...) hold when the game folder has that folder;
//   anything else (read-mes, pictures, scripts such as Maps/make_list.bat, sources) stays in
//   the archive, and never stops the download.
// Every part of the whole path of a member that would be placed is checked as an installer's
// paths are; a name that could not be a file name refuses only such a member.
struct ArchiveDestination {
    enum class Action {
        Install,  // `path` is where the member goes
        Uz2,      // decompressed, to `path`
        Uz,       // the first engine's form, decompressed, to `path`
        Unpack,   // an installer or an archive of its own
        Leave,    // not installed; `why` says why
        Refuse,   // a path that must not be used; `why` says why
    };
    Action action = Action::Leave;
    std::string path;  // relative to the game folder, with backslashes: "Maps\DM-X.ut2"
    std::string why;
    // Placed only when the game folder has the folder already (Help, Web...): a player's
    // folder without one (~/.utpg) leaves the member in the archive.
    bool onlyIntoExistingFolder = false;
};

// The folders of package kinds are `classifier`'s, the game's.
ArchiveDestination PlaceArchiveMember(std::string_view memberPath,
                                      const PackageClassifier& classifier);

// True for a mod installer by its name: .umod, .ut2mod (UT2003's) and .ut4mod (UT2004's).
bool IsModInstaller(std::string_view name);

// Every name an install takes, as a file dialog's patterns: "*.uz2;*.ukx;…;*.zip;…", with
// the extensions of `classifier`'s kinds.
std::string InstallablePatterns(const PackageClassifier& classifier);
