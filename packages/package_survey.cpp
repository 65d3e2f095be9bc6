#include "packages/package_survey.h"

#include <algorithm>
#include <cctype>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "cache/cache_key.h"
#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "files/first_bytes.h"
#include "packages/leftover_downloads.h"
#include "packages/needed_package_finder.h"
#include "packages/package_difference.h"
#include "packages/package_header.h"
#include "packages/package_needs.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "util/count_text.h"

namespace {

// Whether two files, open after their first bytes, hold the same bytes: sizes first, then
// the first bytes, then the rest a chunk at a time. None when either cannot be read.
std::optional<bool> SameFileBytes(FirstBytes& cached, std::optional<uint64_t> cachedSize,
                                  FirstBytes& installed, std::optional<uint64_t> installedSize) {
    if (cachedSize && installedSize && *cachedSize != *installedSize) return false;
    if (*cached.bytes != *installed.bytes) return false;
    if (!cached.file || !installed.file) return std::nullopt;
    try {
        return SameBytes(*cached.file, *installed.file);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

// Whether two open files are one file: a symbolic or hard link to the other.
bool IsOneFile(FirstBytes& a, FirstBytes& b) {
    if (!a.file || !b.file) return false;
    const std::optional<ReadableFile::Identity> one = a.file->FileIdentity();
    return one && one == b.file->FileIdentity();
}

bool EndsWithExtension(const std::string& name, const std::string& extension) {
    return name.size() > extension.size() && EndsWithIgnoringCase(name, extension);
}

}  // namespace

const char* StateText(PackageState state) {
    switch (state) {
        case PackageState::SameInstalled:
            return "Installed, same version";
        case PackageState::SameFile:
            return "Installed, same file";
        case PackageState::SameGuidOtherFile:
            return "Installed, same GUID, other file";
        case PackageState::CachedFileItself:
            return "Installed as the cached file itself";
        case PackageState::OtherInstalled:
            return "Another version installed";
        case PackageState::OtherFile:
            return "Another file installed";
        case PackageState::NotInstalled:
            return "Not installed";
        case PackageState::FolderInTheWay:
            return "A folder in its place";
        case PackageState::Damaged:
            return "Damaged";
        case PackageState::CachedMissing:
            return "Cached file missing";
        case PackageState::NotPackage:
            return "Not a package";
        case PackageState::Unreadable:
            return "Unreadable";
        case PackageState::Unlisted:
            return "Not listed in cache.ini";
        case PackageState::LeftoverDownload:
            return "Leftover download";
        case PackageState::OtherCacheFile:
            return "Other file, kept";
    }
    return "";
}

namespace {

void AddNote(SurveyRow& row, const std::string& note) {
    row.note += (row.note.empty() ? "" : " ") + note;
}

// The cache names the file after the package's GUID and generation count; the header is what
// the game trusts. A note where the two differ, or where the package has no GUID.
void NoteKeyAgainstHeader(SurveyRow& row, const std::string& keyText, const PackageHeader& header) {
    if (!header.guid) {
        AddNote(row, "Package version " + std::to_string(header.fileVersion) + " has no GUID.");
        return;
    }
    const CacheKey key = ParseCacheKey(keyText);
    const std::string identity = GuidText(*header.guid);
    if (!EqualsIgnoringCase(identity, key.guid))
        AddNote(row, "The header's GUID " + identity + " is not the file's name.");
    else if (key.generations && header.generations && *key.generations != *header.generations)
        AddNote(row, "The header counts " +
                         CountText(*header.generations, "generation", "generations") +
                         ", the file's name " + std::to_string(*key.generations) + ".");
}

// The cached file against the file of its name in the game's folder (`installed`): whether
// the same package or file is installed, another, or nothing. `header` is the cached
// package's, none for a file that is no package.
void JudgeInstalledCopy(SurveySources& sources, const std::string& installed, FirstBytes& first,
                        const PackageHeader* header, SurveyRow& row) {
    // Most packages are not installed: the read that fails tells that, and one more question
    // tells a missing file from a folder or a file that cannot be read.
    FirstBytes installedFirst =
        ReadFirstBytesAndSize(sources.files, installed, kPackageHeaderBytes, true);
    const std::optional<std::string>& installedBytes = installedFirst.bytes;
    if (!installedBytes) {
        const bool nothing = installedFirst.failure == FileFailure::Missing ||
                             installedFirst.failure == FileFailure::FolderMissing;
        switch (nothing ? FileInspector::Kind::Nothing : sources.inspector.KindOf(installed)) {
            case FileInspector::Kind::Nothing:
                row.state = PackageState::NotInstalled;
                break;
            case FileInspector::Kind::Folder:
                row.state = PackageState::FolderInTheWay;
                row.note = "A folder stands where the package would go: " + installed;
                break;
            case FileInspector::Kind::File:
                row.state = PackageState::Unreadable;
                row.note = "The installed file cannot be read.";
                break;
        }
        return;
    }
    const std::optional<uint64_t> installedSize =
        installedFirst.size ? installedFirst.size : sources.inspector.FileSize(installed);
    // A link to the cached file holds its bytes because it is that file: deleting the cached
    // one would take the installed one with it. Only a file of the same size can be one.
    if (installedSize && installedSize == row.size && IsOneFile(first, installedFirst)) {
        row.state = PackageState::CachedFileItself;
        row.note = "The installed file is a link to the cached file: it is the only copy.";
        return;
    }
    // A file without GUID (music, an old package) is known by its bytes.
    if (!header || !header->guid) {
        const std::optional<bool> same =
            SameFileBytes(first, row.size, installedFirst, installedSize);
        if (!same) {
            row.state = PackageState::Unreadable;
            row.note = "The installed file cannot be read.";
        } else {
            row.state = *same ? PackageState::SameFile : PackageState::OtherFile;
        }
        return;
    }
    PackageHeader installedHeader = ParsePackageHeader(*installedBytes);
    if (installedFirst.file)
        ReadHeritageGuid(*installedFirst.file, installedHeader, installedBytes->size());
    if (installedHeader.kind != PackageHeader::Kind::Package || !installedHeader.guid) {
        row.state = PackageState::OtherInstalled;
        row.note = installedHeader.kind != PackageHeader::Kind::Package
                       ? "The installed file is not a package."
                       : "The installed package has no GUID.";
        return;
    }
    if (*installedHeader.guid != *header->guid) {
        row.state = PackageState::OtherInstalled;
        row.note = "The installed package's GUID is " + GuidText(*installedHeader.guid) + ".";
        return;
    }
    // The same GUID is not the same file: a copy cut short, a server's stripped version or
    // another generation keeps it. Only the same bytes make the cached copy redundant; the
    // sizes tell most apart without reading further.
    const std::optional<bool> same = SameFileBytes(first, row.size, installedFirst, installedSize);
    if (!same) {
        row.state = PackageState::Unreadable;
        row.note = "The installed file cannot be read.";
    } else if (*same) {
        row.state = PackageState::SameInstalled;
    } else {
        row.state = PackageState::SameGuidOtherFile;
        row.note =
            PackageDifference(*header, row.size, installedHeader, installedSize, "the cached one");
    }
}

}  // namespace

std::string InstalledPath(FileInspector& inspector, const std::string& gameFolder,
                          const GameLayout& layout, const std::string& fileName) {
    const std::string first =
        DestinationPath(gameFolder, layout.classifier.FolderForPackage(fileName), fileName);
    // The game looks in its Paths= folders in order; most kinds have one.
    const std::vector<std::string>& more = layout.classifier.AlsoInFolders(fileName);
    if (more.empty() || inspector.KindOf(first) != FileInspector::Kind::Nothing) return first;
    for (const std::string& folder : more) {
        const std::string path = DestinationPath(gameFolder, folder, fileName);
        if (inspector.KindOf(path) != FileInspector::Kind::Nothing) return path;
    }
    return first;
}

SurveyRow SurveyEntry(SurveySources& sources, const std::string& gameFolder,
                      const GameLayout& layout, const CacheTable& table, int i) {
    const CacheEntry& entry = table.entry(i);
    SurveyRow row;
    row.name = entry.fileName;
    row.key = entry.guid;
    row.kind = std::string(layout.classifier.FolderForPackage(entry.fileName));
    row.entry = i;
    if (!IsUsableInPath(entry.guid)) {
        row.state = PackageState::Unreadable;
        row.note = "The GUID cannot name a file.";
        return row;
    }

    // One open for the header and the size: under Wine every question to the file system is
    // a trip to its server, and a survey of thousands of packages asks a few per package.
    const std::string cached = CachedFilePath(gameFolder, layout, entry.guid);
    // Kept open: an installed twin of the same size is compared with it to the end.
    FirstBytes first = ReadFirstBytesAndSize(sources.files, cached, kPackageHeaderBytes, true);
    if (!first.bytes) {
        const bool missing =
            first.failure == FileFailure::Missing || first.failure == FileFailure::FolderMissing;
        row.state = !missing && sources.files.FileExists(cached) ? PackageState::Unreadable
                                                                 : PackageState::CachedMissing;
        return row;
    }
    row.size = first.size ? first.size : sources.inspector.FileSize(cached);
    PackageHeader header = ParsePackageHeader(*first.bytes);
    // A package of the first engine keeps its GUID in its heritage table.
    if (first.file) ReadHeritageGuid(*first.file, header, first.bytes->size());
    const bool package = header.kind == PackageHeader::Kind::Package;
    if (header.kind == PackageHeader::Kind::TooShort) row.note = "Too short for a header.";
    const bool placeable = row.kind != kNoFolder && IsUsableAsFileName(entry.fileName);
    // Music, Karma data and .int files are no Unreal packages and carry no GUID: they are
    // known by their bytes. A file of a package kind that is no package is damaged, or no
    // file of the game.
    if (!package && (!placeable || layout.classifier.CarriesPackageHeader(entry.fileName))) {
        row.state = PackageState::NotPackage;
        return row;
    }
    if (package && row.size) {
        if (const std::optional<std::string> damage = PackageDamage(header, *row.size)) {
            row.state = PackageState::Damaged;
            row.note = "The cached package is damaged: " + *damage + ".";
            return row;
        }
    }
    if (package && sources.needs && first.file && row.size) {
        // The tables lie anywhere in the file: the comparison with an installed twin goes on
        // from after the first bytes, where the file is put back.
        try {
            PackageNeeds needs = ReadPackageNeeds(*first.file, header, *row.size, *first.bytes);
            if (needs.damage) {
                row.state = PackageState::Damaged;
                row.note = "The cached package is damaged: " + *needs.damage + ".";
                return row;
            }
            row.needs = std::move(needs.names);
        } catch (const FileError&) {
            row.state = PackageState::Unreadable;
            row.note = "The cached file cannot be read.";
            return row;
        }
        if (!first.file->Seek(first.bytes->size())) first.file.reset();
    }
    row.generations = header.generations;
    if (package) NoteKeyAgainstHeader(row, entry.guid, header);
    if (!placeable) {
        row.state = PackageState::NotInstalled;
        return row;
    }
    JudgeInstalledCopy(sources,
                       InstalledPath(sources.inspector, gameFolder, layout, entry.fileName), first,
                       package ? &header : nullptr, row);
    return row;
}

namespace {

// "a .uz download" as a note begins it.
std::string Capitalised(std::string text) {
    if (!text.empty()) text[0] = AsciiUpper(text[0]);
    return text;
}

}  // namespace

std::vector<SurveyRow> SurveyUnlisted(SurveySources& sources, const std::string& gameFolder,
                                      const GameLayout& layout, const CacheTable& table) {
    std::vector<SurveyRow> rows;
    const std::string cache = gameFolder + layout.cacheFolder;
    const std::optional<std::vector<std::string>> names = sources.inspector.ListFiles(cache);
    if (!names) return rows;
    // The keys listed, each as its cached file's name less ".uxx", in capitals.
    const std::string& extension = layout.cacheExtension;
    std::unordered_set<std::string> listed;
    listed.reserve(table.entries().size());
    for (const CacheEntry& entry : table.entries()) listed.insert(AsciiUppercased(entry.guid));
    std::vector<std::string> unlisted;
    std::string key;
    for (const std::string& name : *names) {
        if (!EndsWithExtension(name, extension)) continue;
        key.assign(name, 0, name.size() - extension.size());
        for (char& c : key) c = AsciiUpper(c);
        if (listed.count(key) == 0) unlisted.push_back(name);
    }
    std::sort(unlisted.begin(), unlisted.end());
    for (const std::string& name : unlisted) {
        SurveyRow row;
        row.name = name;
        row.size = sources.inspector.FileSize(cache + "\\" + name);
        row.state = PackageState::Unlisted;
        rows.push_back(std::move(row));
    }
    for (const CacheTmpFile& file :
         CacheTmpFiles(sources.files, sources.inspector, cache, SecondsNow())) {
        SurveyRow row;
        row.name = file.name;
        row.size = file.size;
        row.state = file.download ? PackageState::LeftoverDownload : PackageState::OtherCacheFile;
        row.note = file.download ? Capitalised(file.what) + ": Remove Stale Entries removes it."
                                 : Capitalised(file.what) + ".";
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SurveyRow> SurveyCache(SurveySources& sources, const std::string& gameFolder,
                                   const GameLayout& layout, const CacheTable& table,
                                   const SurveyProgress& progress) {
    std::vector<SurveyRow> rows;
    rows.reserve(static_cast<size_t>(table.count()));
    for (int i = 0; i < table.count(); ++i) {
        rows.push_back(SurveyEntry(sources, gameFolder, layout, table, i));
        if (progress && !progress(i + 1, table.count())) return rows;
    }
    MarkCachedVersions(rows);
    if (sources.needs) MarkMissingNeeds(sources.inspector, gameFolder, layout, table, rows);
    std::vector<SurveyRow> unlisted = SurveyUnlisted(sources, gameFolder, layout, table);
    rows.insert(rows.end(), std::make_move_iterator(unlisted.begin()),
                std::make_move_iterator(unlisted.end()));
    return rows;
}

namespace {

bool Installable(const SurveyRow& row) {
    return row.entry >= 0 && row.state == PackageState::NotInstalled && row.kind != kNoFolder &&
           IsUsableAsFileName(row.name);
}

}  // namespace

void MarkCachedVersions(std::vector<SurveyRow>& rows) {
    // By name as Windows compares names: "DM-X.ut2" and "dm-x.UT2" go to one file. Names in
    // the order first listed, each with its rows; most names have one.
    std::unordered_map<std::string, size_t> byName;
    byName.reserve(rows.size());
    std::vector<std::vector<size_t>> names;
    for (size_t r = 0; r < rows.size(); ++r) {
        if (rows[r].entry < 0) continue;
        const auto [it, added] = byName.emplace(AsciiUppercased(rows[r].name), names.size());
        if (added) names.emplace_back();
        names[it->second].push_back(r);
    }
    for (const std::vector<size_t>& name : names) {
        if (name.size() < 2) continue;
        std::vector<std::string> keys;
        for (size_t r : name) {
            std::string key = AsciiUppercased(rows[r].key);
            if (std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
        }
        const int versions = static_cast<int>(keys.size());
        if (versions < 2) continue;
        // The most generations, else the one listed last: the latest download.
        std::optional<size_t> chosen;
        for (size_t r : name)
            if (Installable(rows[r]) && (!chosen || rows[r].generations.value_or(0) >=
                                                        rows[*chosen].generations.value_or(0)))
                chosen = r;
        for (size_t r : name) {
            SurveyRow& row = rows[r];
            row.versions = versions;
            row.chosenVersion = chosen && *chosen == r;
            AddNote(row, "One of " + std::to_string(versions) + " cached versions of this name" +
                             (row.chosenVersion ? "; Select Not Installed takes this one." : "."));
        }
    }
}

bool IsLeftoverDownloadName(std::string_view name) {
    constexpr std::string_view kEnding = ".tmp";
    if (name.size() <= kEnding.size() || !EndsWithIgnoringCase(name, kEnding)) return false;
    for (char c : name.substr(0, name.size() - kEnding.size()))
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

void MarkMissingNeeds(FileInspector& inspector, const std::string& gameFolder,
                      const GameLayout& layout, const CacheTable& table,
                      std::vector<SurveyRow>& rows) {
    const NeededPackageFinder finder(inspector, gameFolder, layout, table);
    // Most packages need the same few (the game's own): each name is looked for once.
    std::unordered_map<std::string, bool> missing;
    for (SurveyRow& row : rows) {
        row.missing.clear();
        for (const std::string& name : row.needs) {
            auto [it, added] = missing.emplace(AsciiUppercased(name), false);
            if (added) it->second = finder.Find(name).where == FoundPackage::Where::Missing;
            if (it->second) row.missing.push_back(name);
        }
    }
}

bool IsRedundantCopy(const SurveyRow& row) {
    return row.entry >= 0 &&
           (row.state == PackageState::SameInstalled || row.state == PackageState::SameFile);
}

bool CanBeInstalled(const SurveyRow& row) {
    return Installable(row) && row.chosenVersion;
}
