#pragma once

#include <string>
#include <vector>

#include "cache/cache_table.h"
#include "cache/game_layout.h"
#include "platform/file_inspector.h"
#include "platform/file_system.h"

// Which cached packages others need, as the game resolves their imports (NeededPackageFinder):
// for the selections that take what a package needs along, and for a delete that must not
// break a package that stays.
struct GameFiles {
    FileSystem& files;
    FileInspector& inspector;
    const std::string& gameFolder;
    const GameLayout& layout;
    const CacheTable& table;
};

// The entries the given ones need that the game finds only in the cache, and what those need
// in turn, each once, in the order found; none of the given entries.
std::vector<int> CachedNeedsOf(const GameFiles& game, const std::vector<int>& entries);

// A cached package a delete would take that a package staying needs.
struct NeededDeletion {
    int entry = -1;
    std::vector<std::string> neededBy;  // file names: a cached entry's, or an installed file's
};

// Of the entries marked in `deleting` (one flag per entry of the table), those that a kept
// package needs: an installed one (a package in the game's Paths= folders) or a cached entry
// not deleted. An entry whose name is installed, or cached by a kept entry too, is needed by
// none: the game finds that copy. An entry kept because it is needed keeps what it needs in
// turn. In table order; none when every entry deleted is installed besides, without reading a
// table.
std::vector<NeededDeletion> DeletionsKeptPackagesNeed(const GameFiles& game,
                                                      const std::vector<bool>& deleting);

// "CTF-Tex.utx, which CTF-Face.unr needs" lines, one each, for a box or a console.
std::string NeededDeletionsText(const CacheTable& table, const std::vector<NeededDeletion>& needed);
