#pragma once

#include <optional>
#include <string>

#include "commands/cache_state.h"
#include "platform/platform.h"

// The index of a standard installation, loaded at start-up.
constexpr const char kDefaultIndexPath[] = "c:\\ut2004\\cache\\cache.ini";
// The index in the folder the community installer of 2026 (version 3374) chooses by default,
// looked at after the standard one and before the registry.
constexpr const char kCommunityIndexPath[] = "C:\\UnrealTournament2004\\Cache\\cache.ini";

// True when the file opens for reading shared with nobody; nothing is shown either way.
bool ProbeIndexFile(FileSystem& files, const std::string& path);

// How a load tells the lines it cannot use, which stay in the file as they are: the window
// gives each of the first ten a box while the rows read so far are listed, then one box counts
// the rest; the command line says once how many there are.
enum class UnusableLines { Boxes, Counted };

// Replaces table, list rows, game folder and label with those of the index at `path`,
// telling the unusable lines as `unusable` says. A path without a game folder, or a file that
// cannot be opened, is reported and changes nothing; a read error is reported and leaves
// nothing loaded.
void LoadCacheIndex(CacheState& state, Platform& platform, const std::string& path,
                    UnusableLines unusable = UnusableLines::Boxes);

// The command line's one line for the unusable lines of an index.
std::string CountedUnusableLinesMessage(int count);

// Start-up: clears the table, then loads the default index if it can be opened exclusively;
// otherwise nothing is loaded and nothing is said.
void LoadDefaultIndexAtStartup(CacheState& state, Platform& platform);

// After the Open dialog: loads the chosen file, or changes nothing when it was cancelled.
void OpenChosenIndex(CacheState& state, Platform& platform,
                     const std::optional<std::string>& chosenPath);

// The boxes of a load that cannot start: a path without a game folder, a file that does not
// open.
std::string RefusedIndexMessage(const std::string& path);
std::string UnopenedIndexMessage(const std::string& path);
