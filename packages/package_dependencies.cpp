/*
 * Follows the imports of packages in two directions. CachedNeedsOf starts from chosen entries and
 * collects the cached packages they need; DeletionsKeptPackagesNeed starts from everything that
 * stays and finds which deletions it would miss. Both keep a list of work that grows as needs turn
 * up, and queue a package or name only once, so packages that need each other do not loop. Names
 * are compared in capitals throughout, and a file whose needs cannot be read counts as needing
 * nothing.
 */
#include "packages/package_dependencies.h"

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "packages/needed_package_finder.h"
#include "packages/package_needs.h"
#include "util/ascii_case.h"
#include "util/windows_path.h"

namespace {

// What the cached file of entry i needs; nothing for a file that is no package or whose tables
// cannot be read (Check names those).
std::vector<std::string> NeedsOfEntry(const GameFiles& game, int i) {
    const CacheEntry& entry = game.table.entry(i);
    if (!IsUsableInPath(entry.guid) || !game.layout.classifier.CarriesPackageHeader(entry.fileName))
        return {};
    std::string why;
    std::optional<PackageNeeds> needs =
        NeedsOfFile(game.files, CachedFilePath(game.gameFolder, game.layout, entry.guid), why);
    return needs ? std::move(needs->names) : std::vector<std::string>{};
}

// The packages installed where the game looks for them: each (folder, extension) of a kind with
// a header, listed once, as paths and file names.
std::vector<std::pair<std::string, std::string>> InstalledPackages(const GameFiles& game) {
    std::vector<std::pair<std::string, std::string>> found;
    // Kinds may share a folder, so its listing is kept and each folder is listed once, whatever
    // the number of extensions sought in it. An empty optional records a folder that gave no
    // listing, which is not tried again.
    std::map<std::string, std::optional<std::vector<std::string>>> listed;  // by folder
    std::set<std::pair<std::string, std::string>> asked;
    for (const PackageKind& kind : game.layout.classifier.kinds()) {
        if (!kind.header) continue;
        for (const std::string& folder : kind.folders()) {
            const std::string key = AsciiUppercased(folder);
            // The same folder and extension in other capitals is the same pair; without this its
            // files would be returned twice.
            if (!asked.emplace(key, AsciiUppercased(kind.extension)).second) continue;
            const std::string path = FolderPath(game.gameFolder, folder);
            auto it = listed.find(key);
            if (it == listed.end()) it = listed.emplace(key, game.inspector.ListFiles(path)).first;
            if (!it->second) continue;
            // The path and name are joined with nothing between, so FolderPath has to end in a
            // separator.
            for (const std::string& name : *it->second)
                if (HasExtension(name, kind.extension)) found.emplace_back(path + name, name);
        }
    }
    return found;
}

}  // namespace

std::vector<int> CachedNeedsOf(const GameFiles& game, const std::vector<int>& entries) {
    const NeededPackageFinder finder(game.inspector, game.gameFolder, game.layout, game.table);
    std::vector<bool> seen(static_cast<size_t>(game.table.count()), false);
    // The given entries count as seen from the start, which keeps them out of the result even when
    // another package needs them. Each must be a valid index into the table.
    for (int i : entries) seen[static_cast<size_t>(i)] = true;
    std::deque<int> next(entries.begin(), entries.end());
    // An empty value is an answer too: the need is not found in the cache. Keeping it spares the
    // finder a second search for a name that many packages import.
    std::unordered_map<std::string, std::optional<int>> where;  // a need's cached entry, by key
    std::vector<int> found;
    while (!next.empty()) {
        const int i = next.front();
        next.pop_front();
        for (const std::string& name : NeedsOfEntry(game, i)) {
            auto [it, added] = where.emplace(AsciiUppercased(name), std::nullopt);
            if (added) {
                const FoundPackage package = finder.Find(name);
                if (package.where == FoundPackage::Where::Cached) it->second = package.entry;
            }
            // If A is given and needs B and C, and B needs C and A, the result is B, C: both of
            // B's needs are seen by the time B is read.
            if (!it->second || seen[static_cast<size_t>(*it->second)]) continue;
            seen[static_cast<size_t>(*it->second)] = true;
            found.push_back(*it->second);
            next.push_back(*it->second);
        }
    }
    return found;
}

std::vector<NeededDeletion> DeletionsKeptPackagesNeed(const GameFiles& game,
                                                      const std::vector<bool>& deleting) {
    const int count = game.table.count();
    const NeededPackageFinder finder(game.inspector, game.gameFolder, game.layout, game.table);
    // A name a kept entry holds too is found there.
    std::unordered_set<std::string> keptNames;
    for (int i = 0; i < count; ++i)
        if (!deleting[static_cast<size_t>(i)])
            keptNames.insert(PackageKeyOf(game.table.entry(i).fileName));
    // The packages that may be needed: deleted, of a kind the game imports, found nowhere else.
    std::unordered_map<std::string, std::vector<int>> candidates;
    // Several versions of one package share a key, so the finder is asked once for them all.
    std::unordered_map<std::string, bool> installed;
    for (int i = 0; i < count; ++i) {
        const CacheEntry& entry = game.table.entry(i);
        if (!deleting[static_cast<size_t>(i)] ||
            !game.layout.classifier.CarriesPackageHeader(entry.fileName))
            continue;
        const std::string key = PackageKeyOf(entry.fileName);
        if (keptNames.count(key)) continue;
        auto [it, added] = installed.emplace(key, false);
        if (added) {
            const size_t dot = entry.fileName.rfind('.');
            it->second =
                finder.Find(entry.fileName.substr(0, dot)).where == FoundPackage::Where::Installed;
        }
        if (!it->second) candidates[key].push_back(i);
    }
    // Stops before the tables of any package are read, as no deletion can be missed.
    if (candidates.empty()) return {};

    std::unordered_map<std::string, std::vector<std::string>> neededBy;
    std::vector<std::string> newlyNeeded;
    // Notes `who` as needing each candidate among `needs`. A key is queued only when its first
    // needer is added, so it is followed once at most. A package's need of its own name is
    // ignored, or a deletion could keep itself. `who` is looked up before it is added because two
    // cached versions may bear the same file name.
    const auto hear = [&](const std::vector<std::string>& needs, const std::string& who) {
        for (const std::string& name : needs) {
            const std::string key = AsciiUppercased(name);
            if (!candidates.count(key) || key == PackageKeyOf(who)) continue;
            std::vector<std::string>& by = neededBy[key];
            if (by.empty()) newlyNeeded.push_back(key);
            if (std::find(by.begin(), by.end(), who) == by.end()) by.push_back(who);
        }
    };
    for (int i = 0; i < count; ++i)
        if (!deleting[static_cast<size_t>(i)])
            hear(NeedsOfEntry(game, i), game.table.entry(i).fileName);
    for (const auto& [path, name] : InstalledPackages(game)) {
        std::string why;
        if (const std::optional<PackageNeeds> needs = NeedsOfFile(game.files, path, why))
            hear(needs->names, name);
    }
    // What stays because it is needed keeps what it needs in turn.
    while (!newlyNeeded.empty()) {
        // The cache may hold several versions under this key and any of them may be the one
        // needed, so the needs of all are heard. If a kept map needs Tex and Tex needs Snd, Snd is
        // reported as needed by Tex.
        const std::string key = newlyNeeded.back();
        newlyNeeded.pop_back();
        for (int i : candidates[key]) hear(NeedsOfEntry(game, i), game.table.entry(i).fileName);
    }

    std::vector<NeededDeletion> needed;
    for (int i = 0; i < count; ++i) {
        if (!deleting[static_cast<size_t>(i)]) continue;
        const auto it = neededBy.find(PackageKeyOf(game.table.entry(i).fileName));
        if (it == neededBy.end() || !candidates.count(it->first)) continue;
        needed.push_back({i, it->second});
    }
    return needed;
}

// Names three needers at most and counts the rest: three give "A, B and C", five give "A, B, C and
// 2 more". The comma before C in the second comes from comparing n + 1 with the full count, not
// with the three shown.
std::string NeededDeletionsText(const CacheTable& table,
                                const std::vector<NeededDeletion>& needed) {
    std::string text;
    for (const NeededDeletion& deletion : needed) {
        std::string who;
        for (size_t n = 0; n < deletion.neededBy.size(); ++n) {
            if (n == 3) {
                who += " and " + std::to_string(deletion.neededBy.size() - 3) + " more";
                break;
            }
            who += (n == 0                              ? ""
                    : n + 1 == deletion.neededBy.size() ? " and "
                                                        : ", ") +
                   deletion.neededBy[n];
        }
        text += table.entry(deletion.entry).fileName + ", which " + who +
                (deletion.neededBy.size() == 1 ? " needs" : " need") + "\n";
    }
    return text;
}
