#include "commands/install_packages.h"

#include <memory>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/install_streams.h"
#include "commands/installer_manifest.h"
#include "files/file_part.h"
#include "files/first_bytes.h"
#include "packages/archive_destination.h"
#include "packages/download_archive.h"
#include "packages/game_relative_path.h"
#include "packages/package_difference.h"
#include "packages/package_header.h"
#include "packages/umod_archive.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "uz2/uz2_name.h"

namespace {

constexpr char kProgressCaption[] = "Installing Packages";
constexpr size_t kBlock = 256 * 1024;
// Manifests are a few lines; one past this is read no further.
constexpr uint64_t kLongestManifest = 64 * 1024;
// What an archive may unpack to, all its members together: packages deflate to a third or a
// tenth, never to a two-hundredth. A small archive may still give a few megabytes.
constexpr uint64_t kMostUnpackedPerArchiveByte = 200;
constexpr uint64_t kMostUnpackedAtLeast = 16 * 1024 * 1024;

// An outcome that stops its whole download: nothing of it is installed.
bool StopsTheDownload(InstallOutcome outcome) {
    switch (outcome) {
        case InstallOutcome::OtherVersion:
        case InstallOutcome::NotPackage:
        case InstallOutcome::Damaged:
        case InstallOutcome::Refused:
        case InstallOutcome::Failed:
            return true;
        default:
            return false;
    }
}

// A file of a download that is to be installed: written beside its destination as a part,
// and moved into place once the whole download is known to be good.
struct Pending {
    size_t row = 0;
    FilePart part;
};

// One file the user chose, with every file it brings: all of them are installed, or none.
struct Download {
    std::string name;               // as chosen: "Pack.zip"
    size_t firstRow = 0;            // its rows in the report, from here on
    size_t firstMod = 0;            // the mods it names, from here on
    std::optional<size_t> stopper;  // the row that stops it
    std::vector<Pending> pending;   // parts written, to be published
    std::vector<FilePart> extra;    // installers and archives unpacked from it, removed after
    std::optional<uint64_t> mostUnpacked;  // for an archive: the bound of all it unpacks
    uint64_t unpacked = 0;
    uint64_t done = 0;  // bytes read, for the progress
    bool cancelled = false;
};

// What a member reads as before it is placed: its bytes, and what it is.
struct Member {
    std::string file;   // the row's name: "Pack.zip: Maps/DM-X.ut2"
    std::string where;  // the destination in the game folder
    std::string name;   // as installed
};

class Installation {
  public:
    Installation(const std::string& gameFolder, FileSystem& files)
        : gameFolder_(gameFolder), files_(files) {}

    // Those cancelled stay NotReached.
    void Run(const std::vector<std::string>& chosen, WorkProgress& progress) {
        progress_ = &progress;
        for (size_t i = 0; i < chosen.size(); ++i) {
            if (progress.CancelRequested()) {
                report_.cancelled = true;
                for (size_t j = i; j < chosen.size(); ++j)
                    AddRow(FileNameOf(chosen[j]), InstallOutcome::NotReached);
                break;
            }
            progress.BeginPackage(FileNameOf(chosen[i]), static_cast<int>(i));
            InstallDownload(chosen[i]);
        }
    }

    InstallReport Take() { return std::move(report_); }

  private:
    InstallRow& AddRow(std::string file, InstallOutcome outcome, std::string where = {},
                       std::string note = {}) {
        report_.rows.push_back({std::move(file), outcome, std::move(where), std::move(note)});
        return report_.rows.back();
    }

    // Records a row that stops `download` unless another did first.
    void Stop(Download& download, std::string file, InstallOutcome outcome, std::string note,
              std::string where = {}) {
        AddRow(std::move(file), outcome, std::move(where), std::move(note));
        if (!download.stopper) download.stopper = report_.rows.size() - 1;
    }

    void Settle(Download& download, size_t row, InstallOutcome outcome, std::string note) {
        report_.rows[row].outcome = outcome;
        report_.rows[row].note = std::move(note);
        if (StopsTheDownload(outcome) && !download.stopper) download.stopper = row;
    }

    void InstallDownload(const std::string& path) {
        Download download;
        download.name = FileNameOf(path);
        download.firstRow = report_.rows.size();
        download.firstMod = report_.mods.size();
        std::unique_ptr<ReadableFile> file = files_.OpenForReading(path);
        if (!file) {
            Stop(download, download.name, InstallOutcome::Failed, "it cannot be read");
        } else {
            try {
                if (IsModInstaller(download.name) || IsDownloadArchive(download.name))
                    Unpack(download, *file, download.name, /*nested=*/false);
                else
                    InstallLoose(download, *file);
            } catch (const FileError& error) {
                Stop(download, download.name, InstallOutcome::Failed, ReadOrWriteFailure(error));
            }
        }
        file.reset();
        Finish(download);
    }

    static std::string ReadOrWriteFailure(const FileError& error) {
        return error.cause() == FileError::Cause::DiskFull
                   ? "it could not be written in full (the disk may be full)"
                   : "it could not be read to the end";
    }

    // A .uz2 or a file of a package kind, on its own.
    void InstallLoose(Download& download, ReadableFile& file) {
        Member member;
        member.file = download.name;
        const bool uz2 = IsUz2Name(download.name);
        member.name = uz2 ? PackageNameOfUz2(download.name) : download.name;
        // By the extension itself: a download "Stu" is no System file.
        const std::string_view folder = FolderForExtension(member.name);
        if (!IsUsableAsFileName(member.name))
            return Stop(download, member.file, InstallOutcome::Refused,
                        "the name cannot be used as a file name");
        if (folder == kNoFolder)
            return Stop(download, member.file, InstallOutcome::Refused,
                        "it is of no kind that the game's folders hold");
        member.where = DestinationPath(gameFolder_, folder, member.name);
        if (!uz2) return Place(download, member, file);
        Uz2File package(file);
        Place(download, member, package);
    }

    // An installer or an archive, and what it holds. `nested` for one inside another, whose
    // own installers and archives stay unpacked.
    void Unpack(Download& download, ReadableFile& file, const std::string& label, bool nested) {
        if (IsModInstaller(label)) return UnpackInstaller(download, file, label);
        // The bound is the chosen archive's: one inside it unpacks within the same.
        if (!download.mostUnpacked) {
            const uint64_t size = file.Size().value_or(0);
            download.mostUnpacked =
                std::max(size * kMostUnpackedPerArchiveByte, kMostUnpackedAtLeast);
        }
        try {
            DownloadArchive archive(file);
            while (const std::optional<ArchiveMember> entry = archive.Next()) {
                if (entry->type == ArchiveMember::Type::Folder) continue;
                if (progress_->CancelRequested()) return Cancel(download);
                UnpackMember(download, archive, *entry, label, nested);
            }
        } catch (const ArchiveUnreadable& why) {
            // A member that was being read when the archive failed says so itself.
            if (!download.stopper)
                Stop(download, label, InstallOutcome::Damaged, UnpackFailure(why));
        }
    }

    static std::string UnpackFailure(const ArchiveUnreadable& why) {
        return std::string("it cannot be unpacked: ") + why.what();
    }

    void Cancel(Download& download) {
        report_.cancelled = true;
        download.cancelled = true;
    }

    void UnpackMember(Download& download, DownloadArchive& archive, const ArchiveMember& entry,
                      const std::string& label, bool nested) {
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
        const ArchiveDestination place = PlaceArchiveMember(entry.path);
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
        if (place.action == ArchiveDestination::Action::Install)
            return Place(download, member, bytes);
        Uz2File package(bytes);
        Place(download, member, package);
    }

    std::string BombText(const Download& download) const {
        return "the archive unpacks to more than " + std::to_string(kMostUnpackedPerArchiveByte) +
               " times its own size (" + std::to_string(*download.mostUnpacked) +
               " bytes), the bound against archives made to fill the disk";
    }

    // An installer or archive inside the download: written beside the game folder as a part,
    // unpacked from there, and removed when the download is done.
    void UnpackInner(Download& download, ReadableFile& bytes, const std::string& file,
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

    // Copies the rest of `from` to `out`, adding what it wrote to `size`; false when an
    // archive's bound is passed.
    bool Copy(Download& download, ReadableFile& from, WritableFile& out, uint64_t* size = nullptr) {
        std::vector<char> block(kBlock);
        uint64_t written = 0;
        for (size_t got; (got = from.Read(block.data(), block.size())) > 0;) {
            written += got;
            if (download.mostUnpacked && (download.unpacked += got) > *download.mostUnpacked)
                return false;
            out.Write(block.data(), got);
            download.done += got;
            progress_->Advance(download.done);
        }
        if (size) *size += written;
        return true;
    }

    void UnpackInstaller(Download& download, ReadableFile& file, const std::string& label) {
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
            paths.push_back(IsInstallerManifest(member.path) ? GameRelativePath{}
                                                             : CheckGameRelativePath(member.path));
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

    // The installer's name for the mod, from its manifests.
    void ReadProduct(ReadableFile& file, const UmodDirectory& directory) {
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

    // Judges one file against what stands at its destination, reading `content` once: the
    // same bytes are already installed; anything else there stops the download; with nothing
    // there the file is written as a part beside it.
    void Place(Download& download, const Member& member, ReadableFile& content) {
        AddRow(member.file, InstallOutcome::Installed, member.where);
        const size_t row = report_.rows.size() - 1;
        try {
            FileFailure why = FileFailure::None;
            std::unique_ptr<ReadableFile> installed = files_.OpenForReading(member.where, why);
            if (installed) return Compare(download, row, member, content, *installed);
            switch (why) {
                case FileFailure::Missing:
                    return Write(download, row, member, content);
                case FileFailure::FolderMissing:
                    return Settle(download, row, InstallOutcome::Failed,
                                  "the folder " + FolderOf(member.where) + " does not exist");
                case FileFailure::AccessDenied:
                    return Settle(download, row, InstallOutcome::OtherVersion,
                                  "a folder stands where the file would go");
                default:
                    return Settle(download, row, InstallOutcome::OtherVersion,
                                  "a file of that name is there, held by another program; it "
                                  "was not replaced");
            }
        } catch (const Uz2Damaged& damage) {
            Settle(download, row, InstallOutcome::Damaged,
                   std::string("it is no whole .uz2 file: ") + damage.what());
        } catch (const FileError& error) {
            Settle(download, row, InstallOutcome::Failed, ReadOrWriteFailure(error));
        } catch (const ArchiveUnreadable& why) {
            Settle(download, row, InstallOutcome::Damaged, UnpackFailure(why));
            throw;  // the archive is read no further
        }
    }

    // The first bytes of `content`, for its header.
    static std::string Head(ReadableFile& content) {
        std::string head(kPackageHeaderBytes, '\0');
        head.resize(ReadFull(content, head.data(), head.size()));
        return head;
    }

    // Why a package of `size` bytes with this header is not whole; none when it is, or when the
    // file is of a kind without a header.
    static std::optional<std::string> DamageOf(const std::optional<PackageHeader>& header,
                                               uint64_t size) {
        if (!header) return std::nullopt;
        const std::optional<std::string> damage = PackageDamage(*header, size);
        if (!damage) return std::nullopt;
        return "it is damaged: " + *damage;
    }

    // Something stands at the destination: the same package or bytes, or another version.
    void Compare(Download& download, size_t row, const Member& member, ReadableFile& content,
                 ReadableFile& installed) {
        const std::optional<uint64_t> theirSize = installed.Size();
        const std::string mineHead = Head(content);
        const std::string theirHead = Head(installed);
        bool same = mineHead == theirHead;
        uint64_t size = mineHead.size();
        // The rest, block by block, to the end: the size tells a cut-short download.
        std::vector<char> mine(kBlock), theirs(kBlock);
        for (size_t got; (got = content.Read(mine.data(), mine.size())) > 0;) {
            size += got;
            if (same)
                same = ReadFull(installed, theirs.data(), got) == got &&
                       std::equal(mine.begin(), mine.begin() + got, theirs.begin());
        }
        if (same) {
            char probe;
            same = installed.Read(&probe, 1) == 0;
        }
        std::optional<PackageHeader> mineHeader, theirHeader;
        if (ExtensionCarriesPackageHeader(member.name)) {
            mineHeader = ParsePackageHeader(mineHead);
            theirHeader = ParsePackageHeader(theirHead);
            // Unreal packages carry a header; music, Karma data and .int files do not.
            if (mineHeader->kind != PackageHeader::Kind::Package)
                return Settle(download, row, InstallOutcome::NotPackage,
                              "it does not begin as an Unreal package does");
            if (const std::optional<std::string> damage = DamageOf(mineHeader, size))
                return Settle(download, row, InstallOutcome::Damaged, *damage);
            if (theirHeader->kind != PackageHeader::Kind::Package)
                return Settle(download, row, InstallOutcome::OtherVersion,
                              "a file of that name that is no package is installed; it was "
                              "not replaced");
            if (mineHeader->guid && theirHeader->guid && *mineHeader->guid != *theirHeader->guid)
                return Settle(download, row, InstallOutcome::OtherVersion,
                              "another version is installed (GUID " + GuidText(*theirHeader->guid) +
                                  "; this one " + GuidText(*mineHeader->guid) +
                                  "); it was not replaced");
        }
        const bool sameGuid = mineHeader && mineHeader->guid && theirHeader->guid;
        if (same)
            return Settle(download, row, InstallOutcome::AlreadyInstalled,
                          sameGuid ? "the same package (GUID " + GuidText(*mineHeader->guid) + ")"
                                   : "the same file");
        // The same GUID is not the same file: a copy cut short, a server's stripped one or
        // another generation keeps it.
        if (sameGuid)
            return Settle(
                download, row, InstallOutcome::OtherVersion,
                "a copy of this package (GUID " + GuidText(*mineHeader->guid) +
                    ") with other bytes is installed; it was not replaced. " +
                    PackageDifference(*mineHeader, size, *theirHeader, theirSize, "this one"));
        Settle(download, row, InstallOutcome::OtherVersion,
               "another file of that name is installed; it was not replaced");
    }

    // Nothing stands at the destination: the file is written beside it as a part.
    void Write(Download& download, size_t row, const Member& member, ReadableFile& content) {
        const std::string head = Head(content);
        std::optional<PackageHeader> header;
        if (ExtensionCarriesPackageHeader(member.name)) {
            header = ParsePackageHeader(head);
            if (header->kind != PackageHeader::Kind::Package)
                return Settle(download, row, InstallOutcome::NotPackage,
                              "it does not begin as an Unreal package does");
        }
        // The part goes again on every way out but the last.
        FilePart part(files_, member.where);
        if (!part.made())
            return Settle(download, row, InstallOutcome::Failed,
                          "no new file can be made in " + FolderOf(member.where));
        uint64_t size = head.size();
        if (download.mostUnpacked) download.unpacked += head.size();
        part.out().Write(head.data(), head.size());
        if (!Copy(download, content, part.out(), &size))
            return Settle(download, row, InstallOutcome::Refused, BombText(download));
        part.Finish();
        if (const std::optional<std::string> damage = DamageOf(header, size))
            return Settle(download, row, InstallOutcome::Damaged, *damage);
        download.pending.push_back({row, std::move(part)});
    }

    // Puts the download's parts in place, or, when a file of it was stopped or the user
    // cancelled, removes them and what it unpacked: all of it, or none.
    void Finish(Download& download) {
        if (!download.stopper && !download.cancelled) Publish(download);
        if (download.stopper || download.cancelled) {
            for (Pending& pending : download.pending) pending.part.Discard();
            const bool cancelled = download.cancelled;
            for (const Pending& pending : download.pending) {
                InstallRow& row = report_.rows[pending.row];
                if (row.outcome != InstallOutcome::Installed) continue;
                row.outcome = cancelled ? InstallOutcome::NotReached : InstallOutcome::Withheld;
            }
            if (download.stopper) NoteWithheld(download);
            // A mod of which nothing was installed is not named as one installed.
            report_.mods.resize(download.firstMod);
        }
        download.extra.clear();  // their parts go
    }

    void NoteWithheld(const Download& download) {
        const InstallRow& stopper = report_.rows[*download.stopper];
        const std::string why = "nothing of " + download.name + " was installed, for " +
                                stopper.file + " (" + OutcomeText(stopper.outcome) + ")";
        for (size_t i = download.firstRow; i < report_.rows.size(); ++i)
            if (report_.rows[i].outcome == InstallOutcome::Withheld) {
                report_.rows[i].note = why;
                report_.rows[i].where.clear();
            }
    }

    void Publish(Download& download) {
        std::vector<std::string> published;
        for (Pending& pending : download.pending) {
            InstallRow& row = report_.rows[pending.row];
            FileFailure why = FileFailure::None;
            if (pending.part.PublishNoReplace(why)) {
                published.push_back(row.where);
                continue;
            }
            // A file of that name came meanwhile: it stays, and is judged against the part
            // as one found at first.
            if (why == FileFailure::Exists)
                JudgeLateComer(download, pending);
            else
                Settle(download, pending.row, InstallOutcome::Failed,
                       pending.part.path() + " could not be renamed to " + row.where);
            pending.part.Discard();
            if (row.outcome == InstallOutcome::AlreadyInstalled) continue;
            // What this download put in place goes again; the rest are parts, which Finish
            // removes.
            for (const std::string& path : published) files_.RemoveFile(path);
            return;
        }
        download.pending.clear();
    }

    void JudgeLateComer(Download& download, Pending& pending) {
        InstallRow& row = report_.rows[pending.row];
        std::unique_ptr<ReadableFile> part = files_.OpenForReading(pending.part.path());
        std::unique_ptr<ReadableFile> installed = files_.OpenForReading(row.where);
        if (!part || !installed)
            return Settle(download, pending.row, InstallOutcome::Failed,
                          "the installed file or this one cannot be read");
        Member member;
        member.file = row.file;
        member.where = row.where;
        member.name = FileNameOf(row.where);
        try {
            Compare(download, pending.row, member, *part, *installed);
        } catch (const FileError& error) {
            Settle(download, pending.row, InstallOutcome::Failed, ReadOrWriteFailure(error));
        }
    }

    const std::string& gameFolder_;
    FileSystem& files_;
    WorkProgress* progress_ = nullptr;
    InstallReport report_;
};

}  // namespace

const char* OutcomeText(InstallOutcome outcome) {
    switch (outcome) {
        case InstallOutcome::Installed:
            return "installed";
        case InstallOutcome::AlreadyInstalled:
            return "already installed";
        case InstallOutcome::OtherVersion:
            return "another version installed";
        case InstallOutcome::NotPackage:
            return "not a package";
        case InstallOutcome::Damaged:
            return "damaged";
        case InstallOutcome::Refused:
            return "refused";
        case InstallOutcome::Failed:
            return "failed";
        case InstallOutcome::Skipped:
            return "left in the archive";
        case InstallOutcome::Withheld:
            return "not installed";
        case InstallOutcome::NotReached:
            return "not installed (cancelled)";
    }
    return "";
}

bool IsInstallable(const std::string& path) {
    const std::string name = FileNameOf(path);
    return IsUz2Name(name) || IsModInstaller(name) || IsDownloadArchive(name) ||
           FolderForExtension(name) != kNoFolder;
}

InstallReport InstallPackages(const std::vector<std::string>& chosen, const std::string& gameFolder,
                              FileSystem& files, WorkProgress& progress) {
    Installation installation(gameFolder, files);
    installation.Run(chosen, progress);
    return installation.Take();
}

std::optional<InstallReport> InstallChosenFiles(const CacheState& state, Platform& platform,
                                                const std::vector<std::string>& chosen) {
    if (!state.loaded()) {
        platform.ui.ShowMessage(kNothingLoadedMessage, nullptr, BoxStyle::Ok);
        return std::nullopt;
    }
    // A copy: the progress window lets other messages run, which may load another index.
    const std::string gameFolder = state.gameFolder;
    Installation installation(gameFolder, platform.files);
    {
        const std::unique_ptr<WorkProgress> progress =
            platform.ui.ShowProgress(kProgressCaption, static_cast<int>(chosen.size()));
        installation.Run(chosen, *progress);
    }
    return installation.Take();
}
