#include "commands/installation.h"

#include <algorithm>
#include <memory>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/install_report.h"
#include "commands/install_streams.h"
#include "files/first_bytes.h"
#include "packages/archive_destination.h"
#include "packages/package_difference.h"
#include "util/ascii_case.h"
#include "uz/uz_damaged.h"
#include "uz/uz_name.h"
#include "uz2/uz2_name.h"

namespace install_detail {

namespace {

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

// Why a file of a package kind is refused as no package.
std::string NotPackageNote() {
    return "it does not begin as an Unreal package does";
}

}  // namespace

void Installation::Run(const std::vector<std::string>& chosen, WorkProgress& progress) {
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

InstallRow& Installation::AddRow(std::string file, InstallOutcome outcome, std::string where,
                                 std::string note) {
    report_.rows.push_back({std::move(file), outcome, std::move(where), std::move(note)});
    return report_.rows.back();
}

void Installation::Stop(Download& download, std::string file, InstallOutcome outcome,
                        std::string note, std::string where) {
    AddRow(std::move(file), outcome, std::move(where), std::move(note));
    if (!download.stopper) download.stopper = report_.rows.size() - 1;
}

void Installation::Settle(Download& download, size_t row, InstallOutcome outcome,
                          std::string note) {
    report_.rows[row].outcome = outcome;
    report_.rows[row].note = std::move(note);
    if (StopsTheDownload(outcome) && !download.stopper) download.stopper = row;
}

void Installation::InstallDownload(const std::string& path) {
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

std::string Installation::ReadOrWriteFailure(const FileError& error) {
    return error.cause() == FileError::Cause::DiskFull
               ? "it could not be written in full (the disk may be full)"
               : "it could not be read to the end";
}

void Installation::InstallLoose(Download& download, ReadableFile& file) {
    Member member;
    member.file = download.name;
    const bool uz2 = IsUz2Name(download.name);
    const bool uz = IsUzName(download.name);
    member.name = uz2  ? PackageNameOfUz2(download.name)
                  : uz ? PackageNameOfUz(download.name)
                       : download.name;
    // By the extension itself: a download "Stu" is no System file.
    const std::string_view folder = classifier_.FolderForExtension(member.name);
    if (!IsUsableAsFileName(member.name))
        return Stop(download, member.file, InstallOutcome::Refused,
                    "the name cannot be used as a file name");
    if (folder == kNoFolder)
        return Stop(download, member.file, InstallOutcome::Refused,
                    "it is of no kind that the game's folders hold");
    member.where = DestinationPath(gameFolder_, folder, member.name);
    if (uz) {
        // A .uz on its own has the bound of an archive of its size.
        UzFile package(file, MostUnpackedFrom(file.Size().value_or(0)));
        return Place(download, member, package);
    }
    if (!uz2) return Place(download, member, file);
    Uz2File package(file);
    Place(download, member, package);
}

bool Installation::Copy(Download& download, ReadableFile& from, WritableFile& out, uint64_t* size) {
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

void Installation::Place(Download& download, const Member& member, ReadableFile& content) {
    AddRow(member.file, InstallOutcome::Installed, member.where);
    const size_t row = report_.rows.size() - 1;
    // The parts of unfinished files are this program's: a file of that name would be taken
    // for one and removed.
    if (EndsWithIgnoringCase(member.name, kPartExtension))
        return Settle(download, row, InstallOutcome::Refused,
                      std::string("its name ends in ") + kPartExtension +
                          ", which this program keeps for its unfinished files");
    const auto [earlier, first] =
        download.placed.emplace(AsciiUppercased(member.where), std::optional<size_t>());
    try {
        if (!first && earlier->second)
            return CompareWithEarlier(download, row, content, *earlier->second);
        FileFailure why = FileFailure::None;
        std::unique_ptr<ReadableFile> installed = files_.OpenForReading(member.where, why);
        if (installed) return Compare(download, row, member, content, *installed);
        switch (why) {
            case FileFailure::Missing:
                Write(download, row, member, content);
                if (!download.pending.empty() && download.pending.back().row == row)
                    earlier->second = download.pending.size() - 1;
                return;
            case FileFailure::NameTooLong:
                return Settle(download, row, InstallOutcome::Refused,
                              "its name is too long for the file system");
            case FileFailure::FolderMissing:
                if (member.onlyIntoExistingFolder)
                    return Settle(download, row, InstallOutcome::Skipped,
                                  "the game folder has no " + FolderOf(member.where) +
                                      " folder; it stays in the archive");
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
    } catch (const UzDamaged& damage) {
        Settle(download, row, InstallOutcome::Damaged,
               std::string("it is no whole .uz file: ") + damage.what());
    } catch (const FileError& error) {
        Settle(download, row, InstallOutcome::Failed, ReadOrWriteFailure(error));
    } catch (const ArchiveUnreadable& why) {
        Settle(download, row, InstallOutcome::Damaged, UnpackFailure(why));
        throw;  // the archive is read no further
    }
}

std::string Installation::Head(ReadableFile& content) {
    std::string head(kPackageHeaderBytes, '\0');
    head.resize(ReadFull(content, head.data(), head.size()));
    return head;
}

std::optional<std::string> Installation::DamageOf(const std::optional<PackageHeader>& header,
                                                  uint64_t size) {
    if (!header) return std::nullopt;
    const std::optional<std::string> damage = PackageDamage(*header, size);
    if (!damage) return std::nullopt;
    return "it is damaged: " + *damage;
}

void Installation::CompareWithEarlier(Download& download, size_t row, ReadableFile& content,
                                      size_t earlier) {
    const Pending& first = download.pending[earlier];
    const std::string& firstFile = report_.rows[first.row].file;
    std::unique_ptr<ReadableFile> part = files_.OpenForReading(first.part.path());
    if (!part)
        return Settle(download, row, InstallOutcome::Failed,
                      "the file of " + firstFile + " for the same place cannot be read again");
    if (SameBytes(content, *part))
        return Settle(download, row, InstallOutcome::AlreadyInstalled,
                      "the same file as " + firstFile + ", which goes there");
    Settle(download, row, InstallOutcome::OtherVersion,
           firstFile + " goes to the same place with other bytes; neither was installed");
}

void Installation::Compare(Download& download, size_t row, const Member& member,
                           ReadableFile& content, ReadableFile& installed) {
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
    if (classifier_.ExtensionCarriesPackageHeader(member.name)) {
        mineHeader = ParsePackageHeader(mineHead);
        theirHeader = ParsePackageHeader(theirHead);
        // Unreal packages carry a header; music, Karma data and .int files do not.
        if (mineHeader->kind != PackageHeader::Kind::Package)
            return Settle(download, row, InstallOutcome::NotPackage, NotPackageNote());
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

void Installation::Write(Download& download, size_t row, const Member& member,
                         ReadableFile& content) {
    const std::string head = Head(content);
    std::optional<PackageHeader> header;
    if (classifier_.ExtensionCarriesPackageHeader(member.name)) {
        header = ParsePackageHeader(head);
        if (header->kind != PackageHeader::Kind::Package)
            return Settle(download, row, InstallOutcome::NotPackage, NotPackageNote());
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

void Installation::Finish(Download& download) {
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

void Installation::NoteWithheld(const Download& download) {
    const InstallRow& stopper = report_.rows[*download.stopper];
    const std::string why = "nothing of " + download.name + " was installed, for " + stopper.file +
                            " (" + OutcomeText(stopper.outcome) + ")";
    for (size_t i = download.firstRow; i < report_.rows.size(); ++i)
        if (report_.rows[i].outcome == InstallOutcome::Withheld) {
            report_.rows[i].note = why;
            report_.rows[i].where.clear();
        }
}

void Installation::Publish(Download& download) {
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

void Installation::JudgeLateComer(Download& download, Pending& pending) {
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

}  // namespace install_detail
