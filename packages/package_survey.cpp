#include "packages/package_survey.h"

#include <algorithm>
#include <memory>
#include <unordered_set>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "packages/package_header.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "util/first_bytes.h"

namespace {

constexpr char kMusicFolder[] = "Music";

// Whether two files hold the same bytes: sizes first, then the bytes, a chunk at a time.
// None when either cannot be read.
std::optional<bool> SameFileBytes(SurveySources& sources, const std::string& cached,
                                  const std::string& installed,
                                  std::optional<uint64_t> cachedSize) {
    const std::optional<uint64_t> installedSize = sources.inspector.FileSize(installed);
    if (cachedSize && installedSize && *cachedSize != *installedSize) return false;
    std::unique_ptr<ReadableFile> a = sources.files.OpenForReading(cached);
    std::unique_ptr<ReadableFile> b = sources.files.OpenForReading(installed);
    if (!a || !b) return std::nullopt;
    try {
        return SameBytes(*a, *b);
    } catch (const FileError&) {
        return std::nullopt;
    }
}

bool EndsWithUxx(const std::string& name) {
    return name.size() > 4 && EndsWithIgnoringCase(name, ".uxx");
}

}  // namespace

const char* StateText(PackageState state) {
    switch (state) {
        case PackageState::SameInstalled:
            return "Installed, same version";
        case PackageState::SameFile:
            return "Installed, same file";
        case PackageState::OtherInstalled:
            return "Another version installed";
        case PackageState::OtherFile:
            return "Another file installed";
        case PackageState::NotInstalled:
            return "Not installed";
        case PackageState::FolderInTheWay:
            return "A folder in its place";
        case PackageState::CachedMissing:
            return "Cached file missing";
        case PackageState::NotPackage:
            return "Not a package";
        case PackageState::Unreadable:
            return "Unreadable";
        case PackageState::Unlisted:
            return "Not listed in cache.ini";
    }
    return "";
}

SurveyRow SurveyEntry(SurveySources& sources, const std::string& gameFolder,
                      const CacheTable& table, int i) {
    const CacheEntry& entry = table.entry(i);
    SurveyRow row;
    row.name = entry.fileName;
    row.kind = std::string(FolderForPackage(entry.fileName));
    row.entry = i;
    if (!IsUsableInPath(entry.guid)) {
        row.state = PackageState::Unreadable;
        row.note = "The GUID cannot name a file.";
        return row;
    }

    // One open for the header and the size: under Wine every question to the file system is
    // a trip to its server, and a survey of thousands of packages asks a few per package.
    const std::string cached = CachedFilePath(gameFolder, entry.guid);
    const FirstBytes first = ReadFirstBytesAndSize(sources.files, cached, kPackageHeaderBytes);
    if (!first.bytes) {
        const bool missing =
            first.failure == FileFailure::Missing || first.failure == FileFailure::FolderMissing;
        row.state = !missing && sources.files.FileExists(cached) ? PackageState::Unreadable
                                                                 : PackageState::CachedMissing;
        return row;
    }
    row.size = first.size ? first.size : sources.inspector.FileSize(cached);
    const PackageHeader header = ParsePackageHeader(*first.bytes);
    const bool package = header.kind == PackageHeader::Kind::Package;
    if (header.kind == PackageHeader::Kind::TooShort) row.note = "Too short for a header.";
    const bool placeable = row.kind != kNoFolder && IsUsableAsFileName(entry.fileName);
    // Music is Ogg Vorbis, no Unreal package, and carries no GUID: it is known by its bytes.
    // A file of another kind that is no package is damaged, or no file of the game.
    const bool music = SamePathIgnoringCase(row.kind, kMusicFolder);
    if (!package && (!placeable || !music)) {
        row.state = PackageState::NotPackage;
        return row;
    }
    // The cache names the file after the package's GUID; the header is what the game trusts.
    std::string identity = entry.guid;
    if (package && header.guid) {
        identity = GuidText(*header.guid);
        if (!SamePathIgnoringCase(identity, entry.guid))
            row.note = "The header's GUID " + identity + " is not the file's name.";
    } else if (package) {
        row.note = "Package version " + std::to_string(header.fileVersion) + " has no GUID.";
    }
    if (!placeable) {
        row.state = PackageState::NotInstalled;
        return row;
    }

    const std::string installed = DestinationPath(gameFolder, row.kind, entry.fileName);
    // Most packages are not installed: the read that fails tells that, and one more question
    // tells a missing file from a folder or a file that cannot be read.
    const FirstBytes installedFirst =
        ReadFirstBytesAndSize(sources.files, installed, kPackageHeaderBytes);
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
        return row;
    }
    // A file without GUID (music, an old package) is known by its bytes.
    if (!package || !header.guid) {
        const std::optional<bool> same = SameFileBytes(sources, cached, installed, row.size);
        if (!same) {
            row.state = PackageState::Unreadable;
            row.note = "The installed file cannot be read.";
        } else {
            row.state = *same ? PackageState::SameFile : PackageState::OtherFile;
        }
        return row;
    }
    const PackageHeader installedHeader = ParsePackageHeader(*installedBytes);
    const bool same = installedHeader.kind == PackageHeader::Kind::Package &&
                      installedHeader.guid &&
                      SamePathIgnoringCase(GuidText(*installedHeader.guid), identity);
    row.state = same ? PackageState::SameInstalled : PackageState::OtherInstalled;
    if (!same && installedHeader.kind != PackageHeader::Kind::Package)
        row.note = "The installed file is not a package.";
    else if (!same && installedHeader.guid)
        row.note = "The installed package's GUID is " + GuidText(*installedHeader.guid) + ".";
    return row;
}

std::vector<SurveyRow> SurveyUnlisted(SurveySources& sources, const std::string& gameFolder,
                                      const CacheTable& table) {
    std::vector<SurveyRow> rows;
    const std::string cache = gameFolder + "Cache";
    const std::optional<std::vector<std::string>> names = sources.inspector.ListFiles(cache);
    if (!names) return rows;
    std::unordered_set<std::string> listed;
    for (const CacheEntry& entry : table.entries())
        listed.insert(AsciiUppercased(entry.guid + ".uxx"));
    std::vector<std::string> unlisted;
    for (const std::string& name : *names)
        if (EndsWithUxx(name) && listed.count(AsciiUppercased(name)) == 0) unlisted.push_back(name);
    std::sort(unlisted.begin(), unlisted.end());
    for (const std::string& name : unlisted) {
        SurveyRow row;
        row.name = name;
        row.size = sources.inspector.FileSize(cache + "\\" + name);
        row.state = PackageState::Unlisted;
        rows.push_back(std::move(row));
    }
    return rows;
}

std::vector<SurveyRow> SurveyCache(SurveySources& sources, const std::string& gameFolder,
                                   const CacheTable& table, SurveyProgress progress,
                                   void* context) {
    std::vector<SurveyRow> rows;
    rows.reserve(static_cast<size_t>(table.count()));
    for (int i = 0; i < table.count(); ++i) {
        rows.push_back(SurveyEntry(sources, gameFolder, table, i));
        if (progress && !progress(context, i + 1, table.count())) return rows;
    }
    std::vector<SurveyRow> unlisted = SurveyUnlisted(sources, gameFolder, table);
    rows.insert(rows.end(), std::make_move_iterator(unlisted.begin()),
                std::make_move_iterator(unlisted.end()));
    return rows;
}

bool IsRedundantCopy(const SurveyRow& row) {
    return row.entry >= 0 &&
           (row.state == PackageState::SameInstalled || row.state == PackageState::SameFile);
}

bool CanBeInstalled(const SurveyRow& row) {
    return row.entry >= 0 && row.state == PackageState::NotInstalled && row.kind != kNoFolder &&
           IsUsableAsFileName(row.name);
}
