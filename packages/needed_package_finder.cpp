#include "packages/needed_package_finder.h"

#include "cache/cache_paths.h"
#include "util/ascii_case.h"

std::string PackageKeyOf(const std::string& fileName) {
    const size_t dot = fileName.rfind('.');
    return AsciiUppercased(dot == std::string::npos ? fileName : fileName.substr(0, dot));
}

const char* WhereId(FoundPackage::Where where) {
    switch (where) {
        case FoundPackage::Where::Installed:
            return "installed";
        case FoundPackage::Where::Cached:
            return "cached";
        case FoundPackage::Where::Missing:
            break;
    }
    return "missing";
}

NeededPackageFinder::NeededPackageFinder(FileInspector& inspector, std::string gameFolder,
                                         const GameLayout& layout, const CacheTable& table)
    : inspector_(inspector), gameFolder_(std::move(gameFolder)), layout_(layout), table_(table) {
    for (int i = 0; i < table.count(); ++i)
        cached_.emplace(PackageKeyOf(table.entry(i).fileName), i);  // the first listed
}

FoundPackage NeededPackageFinder::Find(const std::string& name) const {
    FoundPackage found;
    found.name = name;
    if (!IsUsableAsFileName(name)) return found;
    for (const PackageKind& kind : layout_.classifier.kinds()) {
        if (!kind.header) continue;  // music, Karma data and text are no package to import
        const std::string file = name + "." + kind.extension;
        for (const std::string& folder : kind.folders()) {
            const std::string path = DestinationPath(gameFolder_, folder, file);
            if (inspector_.KindOf(path) == FileInspector::Kind::File) {
                found.where = FoundPackage::Where::Installed;
                found.path = path;
                return found;
            }
        }
    }
    const auto it = cached_.find(AsciiUppercased(name));
    if (it != cached_.end()) {
        const CacheEntry& entry = table_.entry(it->second);
        if (IsUsableInPath(entry.guid)) {
            const std::string path = CachedFilePath(gameFolder_, layout_, entry.guid);
            if (inspector_.KindOf(path) == FileInspector::Kind::File) {
                found.where = FoundPackage::Where::Cached;
                found.path = path;
                found.key = entry.guid;
                found.entry = it->second;
            }
        }
    }
    return found;
}
