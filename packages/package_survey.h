#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cache/cache_table.h"
#include "cache/game_layout.h"
#include "platform/file_inspector.h"
#include "platform/file_system.h"

// What a cached package is to the installed game.
enum class PackageState {
    SameInstalled,      // the game folder holds this package byte for byte: the copy is redundant
    SameFile,           // a file without GUID (music, an old package), installed byte for byte
    SameGuidOtherFile,  // the installed package has the GUID but other bytes: cut short, a
                        // server's stripped copy or another generation; never redundant
    CachedFileItself,   // the installed path leads to the cached file itself (a symbolic or hard
                        // link, as some servers set up): the only copy, never redundant
    OtherInstalled,     // it holds another file of that name: a move is refused, and a server
                        // that needs this version may refuse the player
    OtherFile,          // a file without GUID, and another file of that name is installed
    NotInstalled,       // nothing of that name is installed
    FolderInTheWay,     // a folder stands where the installed file would: a move is refused
    Damaged,            // the cached package's tables reach past its end: a download cut short
    CachedMissing,      // the entry's cached file is gone
    NotPackage,         // the cached file is no Unreal package, of no kind that is installed
    Unreadable,         // the cached file, or the installed one, cannot be read
    Unlisted,           // a .uxx in the Cache folder that no entry lists
    LeftoverDownload,   // a download the game left in the Cache folder as "<hex>.tmp": the
                        // compressed file as received, unpacked or cut off
    OtherCacheFile,     // a "<hex>.tmp" there that is no such leftover (another program's, a
                        // player's own, a link, or a download still being received): kept
};

// How the report names a state.
const char* StateText(PackageState state);

// One row of the report: an entry of the table, or an unlisted cached file.
struct SurveyRow {
    std::string name;              // the entry's file name, or the unlisted file's name
    std::string key;               // the entry's key ("GUID-N"); empty when unlisted
    std::string kind;              // the folder of its kind; "None"; empty when unlisted
    std::optional<uint64_t> size;  // of the cached file
    PackageState state = PackageState::NotInstalled;
    std::string note;  // what else the headers say, such as a GUID that disagrees
    int entry = -1;    // the entry's index in the table; -1 when unlisted
    std::optional<uint32_t> generations;  // the cached package's generation count
    // How many versions (entries of other keys) of this name are cached; when more than one,
    // whether this is the one Select Not Installed takes.
    int versions = 1;
    bool chosenVersion = true;
    // With SurveySources::needs: the packages a cached package imports, and of those the ones
    // the game finds nowhere (installed, nor cached), in import order.
    std::vector<std::string> needs;
    std::vector<std::string> missing;
};

struct SurveySources {
    FileSystem& files;
    FileInspector& inspector;
    // Whether each cached package's name and import tables are read too, for what it needs:
    // Check asks, the selections do not.
    bool needs = false;
};

// Where the game finds an installed file of this name: the first of its Paths= folders for the
// kind that holds one, else the kind's own folder, where Move puts it.
std::string InstalledPath(FileInspector& inspector, const std::string& gameFolder,
                          const GameLayout& layout, const std::string& fileName);

// Looks at entry i of the table: its cached file's header and the installed file of the same
// name in the folder of its kind. Reads only the headers; changes nothing.
SurveyRow SurveyEntry(SurveySources& sources, const std::string& gameFolder,
                      const GameLayout& layout, const CacheTable& table, int i);

// The .uxx files of the game folder's Cache folder (the layout's cache folder and extension)
// that no entry lists, by name, then the downloads the game left there ("<hex>.tmp"), by name.
std::vector<SurveyRow> SurveyUnlisted(SurveySources& sources, const std::string& gameFolder,
                                      const GameLayout& layout, const CacheTable& table);

// Marks the rows of names cached in more than one version (entries of one file name under
// other keys): each row counts the versions, and of those Move To Folders can install only
// one is chosen, the one with the most generations, else the one listed last (the latest
// download). Rows must be SurveyEntry's, in table order.
void MarkCachedVersions(std::vector<SurveyRow>& rows);

// True for the name of a download the game left in its Cache folder: hex digits and ".tmp".
bool IsLeftoverDownloadName(std::string_view name);

// Every entry of the table in table order, then the unlisted files; with `sources.needs` each
// row's needs and missing packages too. `progress` hears of each
// entry done (done, total) and stops the survey by answering false; the rows so far are then
// returned without the unlisted files.
using SurveyProgress = std::function<bool(int done, int total)>;
std::vector<SurveyRow> SurveyCache(SurveySources& sources, const std::string& gameFolder,
                                   const GameLayout& layout, const CacheTable& table,
                                   const SurveyProgress& progress = {});

// Fills each row's missing packages: those of its needs that the game finds neither installed
// nor cached, as NeededPackageFinder looks, each name asked once.
void MarkMissingNeeds(FileInspector& inspector, const std::string& gameFolder,
                      const GameLayout& layout, const CacheTable& table,
                      std::vector<SurveyRow>& rows);

// A row whose entry is a redundant copy: the same package or file is installed.
bool IsRedundantCopy(const SurveyRow& row);

// A row whose entry Move To Folders can install: not installed, of a known kind, and of a
// name cached in several versions the one chosen.
bool CanBeInstalled(const SurveyRow& row);
