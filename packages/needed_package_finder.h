#pragma once

#include <string>
#include <unordered_map>

#include "cache/cache_table.h"
#include "cache/game_layout.h"
#include "platform/file_inspector.h"

// Where the game finds a package it needs, by the name an import gives it, in the game's own
// order, ignoring case: installed, the first file of that name in the folders of its ini's
// Paths= (each kind's folders with its extension); else cached, an entry of that name; else
// missing.
struct FoundPackage {
    enum class Where { Installed, Cached, Missing };
    std::string name;
    Where where = Where::Missing;
    std::string path;  // the installed file, or the cached one
    std::string key;   // the cache entry's key, when cached
    int entry = -1;    // the cache entry's index in the table, when cached
};

const char* WhereId(FoundPackage::Where where);  // "installed", "cached", "missing"

// A file name less its extension, in capitals: the package's name as imports give it, compared.
std::string PackageKeyOf(const std::string& fileName);

class NeededPackageFinder {
  public:
    NeededPackageFinder(FileInspector& inspector, std::string gameFolder, const GameLayout& layout,
                        const CacheTable& table);
    FoundPackage Find(const std::string& name) const;

  private:
    FileInspector& inspector_;
    std::string gameFolder_;
    const GameLayout& layout_;
    const CacheTable& table_;
    std::unordered_map<std::string, int> cached_;  // entry by its name less its extension, capitals
};
