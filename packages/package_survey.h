#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cache/cache_table.h"
#include "platform/file_inspector.h"
#include "platform/file_system.h"

// What a cached package is to the installed game.
enum class PackageState {
    SameInstalled,   // the game folder holds the same package (same GUID): the copy is redundant
    SameFile,        // a file without GUID (music, an old package), installed byte for byte
    OtherInstalled,  // it holds another file of that name: a move is refused, and a server
                     // that needs this version may refuse the player
    OtherFile,       // a file without GUID, and another file of that name is installed
    NotInstalled,    // nothing of that name is installed
    FolderInTheWay,  // a folder stands where the installed file would: a move is refused
    CachedMissing,   // the entry's cached file is gone
    NotPackage,      // the cached file is no Unreal package, of no kind that is installed
    Unreadable,      // the cached file, or the installed one, cannot be read
    Unlisted,        // a .uxx in the Cache folder that no entry lists
};

// How the report names a state.
const char* StateText(PackageState state);

// One row of the report: an entry of the table, or an unlisted cached file.
struct SurveyRow {
    std::string name;              // the entry's file name, or the unlisted file's name
    std::string kind;              // the folder of its kind; "None"; empty when unlisted
    std::optional<uint64_t> size;  // of the cached file
    PackageState state = PackageState::NotInstalled;
    std::string note;  // what else the headers say, such as a GUID that disagrees
    int entry = -1;    // the entry's index in the table; -1 when unlisted
};

struct SurveySources {
    FileSystem& files;
    FileInspector& inspector;
};

// Looks at entry i of the table: its cached file's header and the installed file of the same
// name in the folder of its kind. Reads only the headers; changes nothing.
SurveyRow SurveyEntry(SurveySources& sources, const std::string& gameFolder,
                      const CacheTable& table, int i);

// The .uxx files of the game folder's Cache folder that no entry lists, by name.
std::vector<SurveyRow> SurveyUnlisted(SurveySources& sources, const std::string& gameFolder,
                                      const CacheTable& table);

// Every entry of the table in table order, then the unlisted files. `progress` hears of each
// entry done (done, total) and stops the survey by answering false; the rows so far are then
// returned without the unlisted files.
using SurveyProgress = bool (*)(void* context, int done, int total);
std::vector<SurveyRow> SurveyCache(SurveySources& sources, const std::string& gameFolder,
                                   const CacheTable& table, SurveyProgress progress = nullptr,
                                   void* context = nullptr);

// A row whose entry is a redundant copy: the same package or file is installed.
bool IsRedundantCopy(const SurveyRow& row);

// A row whose entry Move To Folders can install: not installed, of a known kind.
bool CanBeInstalled(const SurveyRow& row);
