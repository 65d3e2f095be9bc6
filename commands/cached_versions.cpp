#include "commands/cached_versions.h"

#include <set>
#include <unordered_map>

#include "cache/cache_paths.h"
#include "files/first_bytes.h"
#include "packages/package_header.h"
#include "util/ascii_case.h"

std::optional<std::string> DamageOfCached(const std::string& head, std::optional<uint64_t> size) {
    const PackageHeader header = ParsePackageHeader(head);
    if (header.kind != PackageHeader::Kind::Package || !size) return std::nullopt;
    if (const std::optional<std::string> damage = PackageDamage(header, *size))
        return "is damaged: " + *damage;
    return std::nullopt;
}

std::optional<std::string> DamageOfCachedFile(FileSystem& files, const std::string& path) {
    const FirstBytes first = ReadFirstBytesAndSize(files, path, kPackageHeaderBytes);
    if (!first.bytes) return std::nullopt;
    return DamageOfCached(*first.bytes, first.size);
}

std::vector<std::optional<std::string>> OtherVersionsLeftOut(
    FileSystem& files, const std::string& gameFolder, const GameLayout& layout,
    const std::vector<CacheEntry>& entries) {
    std::unordered_map<std::string, std::vector<size_t>> byName;
    for (size_t i = 0; i < entries.size(); ++i)
        byName[AsciiUppercased(entries[i].fileName)].push_back(i);
    std::vector<std::optional<std::string>> leftFor(entries.size());
    for (const auto& [name, rows] : byName) {
        std::set<std::string> keys;
        for (size_t i : rows) keys.insert(AsciiUppercased(entries[i].guid));
        if (keys.size() < 2) continue;
        std::optional<size_t> chosen;
        std::optional<uint32_t> most;
        for (size_t i : rows) {
            if (!IsUsableInPath(entries[i].guid)) continue;
            const FirstBytes first = ReadFirstBytesAndSize(
                files, CachedFilePath(gameFolder, layout, entries[i].guid), kPackageHeaderBytes);
            if (!first.bytes || DamageOfCached(*first.bytes, first.size)) continue;
            const std::optional<uint32_t> generations =
                ParsePackageHeader(*first.bytes).generations;
            if (!chosen || generations.value_or(0) >= most.value_or(0)) {
                chosen = i;
                most = generations;
            }
        }
        if (!chosen) continue;  // none is whole: each fails on its own
        for (size_t i : rows)
            if (AsciiUppercased(entries[i].guid) != AsciiUppercased(entries[*chosen].guid))
                leftFor[i] = entries[*chosen].guid;
    }
    return leftFor;
}
