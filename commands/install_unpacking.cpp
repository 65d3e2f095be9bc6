// Installers and archives opened into their files, each placed as a file of its own.
#include <algorithm>
#include <memory>

#include "cache/cache_paths.h"
#include "commands/install_streams.h"
#include "commands/installation.h"
#include "commands/installer_manifest.h"
#include "files/first_bytes.h"
#include "packages/archive_destination.h"
#include "packages/game_relative_path.h"
#include "util/ascii_case.h"

namespace install_detail {

namespace {

// Manifests are a few lines; one past this is read no further.
constexpr uint64_t kLongestManifest = 64 * 1024;
}  // namespace

uint64_t MostUnpackedFrom(uint64_t size) {
    return std::max(size * kMostUnpackedPerArchiveByte, kMostUnpackedAtLeast);
}

void Installation::Unpack(Download& download, ReadableFile& file, const std::string& label,
                          bool nested) {
    // The bound is the chosen installer's or archive's: one inside it unpacks within the same.
    if (!download.mostUnpacked) download.mostUnpacked = MostUnpackedFrom(file.Size().value_or(0));
    if (IsModInstaller(label)) return UnpackInstaller(download, file, label);
    try {
        DownloadArchive archive(file);
        while (const std::optional<ArchiveMember> entry = archive.Next()) {
            if (entry->type == ArchiveMember::Type::Folder) continue;
            if (progress_->CancelRequested()) return Cancel(download);
            UnpackMember(download, archive, *entry, label, nested);
        }
    } catch (const ArchiveUnreadable& why) {
        // A member that was being read when the archive failed says so itself.
        if (!download.stopper) Stop(download, label, InstallOutcome::Damaged, UnpackFailure(why));
    }
}

std::string Installation::UnpackFailure(const ArchiveUnreadable& why) {
    return std::string("it cannot be unpacked: ") + why.what();
}

void Installation::Cancel(Download& download) {
    report_.cancelled = true;
    download.cancelled = true;
}

void Installation::UnpackMember(Download& download, DownloadArchive& archive,
                                const ArchiveMember& entry, const std::string& label, bool nested) {
    const std::string file = label + ": " + entry.path;
    if (entry.type == ArchiveMember::Type::Link)
        return Stop(download, file, InstallOutcome::Refused,
                    "it is a link, which an archive may use to reach outside the game "
                    "folder");
    if (entry.type == ArchiveMember::Type::Other)
        return Stop(download, file, InstallOutcome::Refused, "it is no file but a device");
    if (entry.encrypted)
        return Stop(download, file, InstallOutcome::Refused,
                    "it is encrypted; unpack it with its password first");
    const ArchiveDestination place = PlaceArchiveMember(entry.path, classifier_);
    if (place.action == ArchiveDestination::Action::Refuse)
        return Stop(download, file, InstallOutcome::Refused, place.why);
    if (place.action == ArchiveDestination::Action::Leave) {
        AddRow(file, InstallOutcome::Skipped, {}, place.why);
        return;
    }
    if (entry.size && download.unpacked + *entry.size > *download.mostUnpacked)
        return Stop(download, file, InstallOutcome::Refused, BombText(download));
    // Once the download is stopped the rest is only listed.
    if (download.stopper) {
        AddRow(file, InstallOutcome::Withheld);
        return;
    }
    ArchiveMemberFile bytes(archive);
    if (place.action == ArchiveDestination::Action::Unpack) {
        if (nested) {
            AddRow(file, InstallOutcome::Skipped, {},
                   "an installer or archive inside one inside the download is not unpacked");
            return;
        }
        return UnpackInner(download, bytes, file, FileNameOf(entry.path));
    }
    Member member;
    member.file = file;
    member.where = gameFolder_ + place.path;
    member.name = FileNameOf(place.path);
    member.onlyIntoExistingFolder = place.onlyIntoExistingFolder;
    if (place.action == ArchiveDestination::Action::Install) return Place(download, member, bytes);
    if (place.action == ArchiveDestination::Action::Uz) {
        UzFile package(
            bytes, *download.mostUnpacked - std::min(download.unpacked, *download.mostUnpacked));
        return Place(download, member, package);
    }
    Uz2File package(bytes);
    Place(download, member, package);
}

std::string Installation::BombText(const Download& download) const {
    const char* what = IsModInstaller(download.name) ? "installer" : "archive";
    return std::string("the ") + what + " unpacks to more than " +
           std::to_string(kMostUnpackedPerArchiveByte) + " times its own size (" +
           std::to_string(*download.mostUnpacked) +
           " bytes), the bound against archives made to fill the disk";
}

void Installation::UnpackInner(Download& download, ReadableFile& bytes, const std::string& file,
                               const std::string& name) {
    download.extra.emplace_back(files_, gameFolder_ + name);
    FilePart& part = download.extra.back();
    if (!part.made())
        return Stop(download, file, InstallOutcome::Failed,
                    "no new file can be made in " + gameFolder_);
    if (!Copy(download, bytes, part.out()))
        return Stop(download, file, InstallOutcome::Refused, BombText(download));
    part.Finish();
    std::unique_ptr<ReadableFile> inner = files_.OpenForReading(part.path());
    if (!inner)
        return Stop(download, file, InstallOutcome::Failed, part.path() + " cannot be read");
    Unpack(download, *inner, file, /*nested=*/true);
}

void Installation::UnpackInstaller(Download& download, ReadableFile& file,
                                   const std::string& label) {
    UmodDirectory directory;
    try {
        directory = ReadUmodDirectory(file);
    } catch (const FileError&) {
        directory.damage = "it cannot be read to the end";
    }
    if (!directory.damage.empty())
        return Stop(download, label, InstallOutcome::Damaged,
                    "it is no whole mod installer: " + directory.damage);
    ReadProduct(file, directory);
    // Every path is checked before a byte is written.
    std::vector<GameRelativePath> paths;
    for (const UmodMember& member : directory.members)
        paths.push_back(IsInstallerManifest(member.path)
                            ? GameRelativePath{}
                            : CheckGameRelativePath(member.path, classifier_));
    bool usable = !download.stopper;
    for (const GameRelativePath& path : paths) usable = usable && path.why.empty();
    for (size_t i = 0; i < directory.members.size(); ++i) {
        const UmodMember& entry = directory.members[i];
        if (IsInstallerManifest(entry.path)) continue;
        const std::string file_ = label + ": " + entry.path;
        if (!paths[i].why.empty()) {
            Stop(download, file_, InstallOutcome::Refused,
                 "its path cannot be used: " + paths[i].why);
            continue;
        }
        if (!usable || download.stopper) {
            AddRow(file_, InstallOutcome::Withheld);
            continue;
        }
        if (progress_->CancelRequested()) {
            Cancel(download);
            AddRow(file_, InstallOutcome::NotReached);
            continue;
        }
        // Entries may share their bytes: each counts as written, as the writes count.
        if (download.unpacked + entry.size > *download.mostUnpacked) {
            Stop(download, file_, InstallOutcome::Refused, BombText(download));
            continue;
        }
        if (!file.Seek(entry.offset)) {
            Stop(download, file_, InstallOutcome::Failed, "it cannot be read");
            continue;
        }
        Member member;
        member.file = file_;
        member.where = gameFolder_ + paths[i].path;
        member.name = FileNameOf(paths[i].path);
        RangeFile bytes(file, entry.size);
        Place(download, member, bytes);
    }
}

void Installation::ReadProduct(ReadableFile& file, const UmodDirectory& directory) {
    std::string product, localProduct;
    for (const UmodMember& member : directory.members) {
        if (!IsInstallerManifest(member.path)) continue;
        const bool localized = EndsWithIgnoringCase(member.path, ".int");
        std::string bytes(static_cast<size_t>(std::min(member.size, kLongestManifest)), '\0');
        if (!file.Seek(member.offset)) continue;
        try {
            bytes.resize(ReadFull(file, bytes.data(), bytes.size()));
        } catch (const FileError&) {
            continue;
        }
        (localized ? localProduct : product) =
            ProductInManifest(bytes, localized ? "LocalProduct" : "Product");
    }
    const std::string mod = !localProduct.empty() ? localProduct : product;
    if (!mod.empty()) report_.mods.push_back(mod);
}

}  // namespace install_detail
