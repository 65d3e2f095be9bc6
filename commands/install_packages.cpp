#include "commands/install_packages.h"

#include <memory>

#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "packages/game_relative_path.h"
#include "packages/package_difference.h"
#include "packages/package_header.h"
#include "packages/umod_archive.h"
#include "platform/file_error.h"
#include "redirect/uz2_reader.h"
#include "util/ascii_case.h"
#include "util/first_bytes.h"
#include "util/temporary_file.h"

namespace {

constexpr char kProgressCaption[] = "Installing Packages";
constexpr size_t kBlock = 256 * 1024;
// Manifests are a few lines; one past this is read no further.
constexpr uint64_t kLongestManifest = 64 * 1024;

bool IsUz2(const std::string& name) {
    return EndsWithIgnoringCase(name, ".uz2");
}

bool IsInstaller(const std::string& name) {
    return EndsWithIgnoringCase(name, ".ut2mod") || EndsWithIgnoringCase(name, ".umod");
}

// What a member of an installer or a chosen file reads as: its own bytes, or a .uz2's
// package.
enum class Source { Loose, Uz2, Member };

struct Job {
    InstallRow row{{}, InstallOutcome::NotReached, {}, {}};  // NotReached until it is done
    Source source = Source::Loose;
    std::string path;  // the file chosen, or the installer
    uint64_t offset = 0;
    uint64_t size = 0;
    std::string name;                     // as installed
    std::optional<PackageHeader> header;  // of a package kind, once read
    std::optional<uint64_t> looseSize;    // a loose file's size, told by the open for its header
};

// A member of an installer: `size` bytes from `offset` of the installer file.
class RangeFile : public ReadableFile {
  public:
    RangeFile(std::unique_ptr<ReadableFile> file, uint64_t size)
        : file_(std::move(file)), left_(size) {}

    size_t Read(char* buffer, size_t capacity) override {
        const size_t n = capacity < left_ ? capacity : static_cast<size_t>(left_);
        if (n == 0) return 0;
        const size_t got = file_->Read(buffer, n);
        // The directory said the bytes are there; a file that shrank meanwhile is a read error.
        if (got == 0) throw FileError(FileError::Cause::Generic);
        left_ -= got;
        return got;
    }

  private:
    std::unique_ptr<ReadableFile> file_;
    uint64_t left_;
};

// The package inside a .uz2 file.
class Uz2File : public ReadableFile {
  public:
    explicit Uz2File(std::unique_ptr<ReadableFile> file)
        : file_(std::move(file)), reader_(*file_) {}
    size_t Read(char* buffer, size_t capacity) override { return reader_.Read(buffer, capacity); }

  private:
    std::unique_ptr<ReadableFile> file_;
    Uz2Reader reader_;
};

// The bytes a job installs, from the start; null when its file cannot be opened.
std::unique_ptr<ReadableFile> OpenContent(FileSystem& files, const Job& job) {
    std::unique_ptr<ReadableFile> file = files.OpenForReading(job.path);
    if (!file) return nullptr;
    switch (job.source) {
        case Source::Loose:
            return file;
        case Source::Uz2:
            return std::make_unique<Uz2File>(std::move(file));
        case Source::Member:
            if (!file->Seek(job.offset)) return nullptr;
            return std::make_unique<RangeFile>(std::move(file), job.size);
    }
    return nullptr;
}

// The product's name in an installer's Manifest.int (LocalProduct=) or Manifest.ini
// (Product=), in the bytes of a file of Windows text, ANSI or UTF-16LE with its mark.
std::string ProductIn(const std::string& bytes, std::string_view key) {
    std::string text;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i + 1] == '\0' && bytes[i] != '\0') text += bytes[i];
    } else {
        text = bytes;
    }
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (line.size() > key.size() && EqualsIgnoringCase(line.substr(0, key.size()), key) &&
            line[key.size()] == '=') {
            std::string_view value = line.substr(key.size() + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (!value.empty()) return std::string(value);
        }
        at = end + 1;
    }
    return "";
}

class Installation {
  public:
    Installation(const std::string& gameFolder, FileSystem& files)
        : gameFolder_(gameFolder), files_(files) {}

    void Plan(const std::string& chosen) {
        const std::string name = FileNameOf(chosen);
        Job job;
        job.row.file = name;
        job.path = chosen;
        if (IsInstaller(name)) return PlanInstaller(chosen, name);
        if (IsUz2(name)) {
            job.source = Source::Uz2;
            job.name = name.substr(0, name.size() - 4);
        } else {
            job.name = name;
        }
        // By the extension itself: a download "Stu" is no System file.
        const std::string_view folder = FolderForExtension(job.name);
        if (!IsUsableAsFileName(job.name))
            Refuse(job, "the name cannot be used as a file name");
        else if (folder == kNoFolder)
            Refuse(job, "it is of no kind that the game's folders hold");
        else
            job.row.where = DestinationPath(gameFolder_, folder, job.name);
        jobs_.push_back(std::move(job));
    }

    // Those cancelled stay NotReached.
    void Run(ExportProgress& progress) {
        progress_ = &progress;
        for (size_t i = 0; i < jobs_.size(); ++i) {
            Job& job = jobs_[i];
            if (job.row.outcome != InstallOutcome::NotReached) continue;
            if (progress.CancelRequested()) {
                report_.cancelled = true;
                break;
            }
            progress.BeginPackage(job.row.file, static_cast<int>(i));
            Install(job);
        }
        for (Job& job : jobs_) report_.rows.push_back(std::move(job.row));
    }

    int jobs() const { return static_cast<int>(jobs_.size()); }
    InstallReport Take() { return std::move(report_); }

  private:
    static void Refuse(Job& job, std::string why,
                       InstallOutcome outcome = InstallOutcome::Refused) {
        job.row.outcome = outcome;
        job.row.note = std::move(why);
    }

    void PlanInstaller(const std::string& path, const std::string& name) {
        Job whole;
        whole.row.file = name;
        whole.path = path;
        std::unique_ptr<ReadableFile> file = files_.OpenForReading(path);
        if (!file) {
            Refuse(whole, "it cannot be read", InstallOutcome::Failed);
            jobs_.push_back(std::move(whole));
            return;
        }
        UmodDirectory directory;
        try {
            directory = ReadUmodDirectory(*file);
        } catch (const FileError&) {
            directory.damage = "it cannot be read to the end";
        }
        if (!directory.damage.empty()) {
            Refuse(whole, "it is no whole mod installer: " + directory.damage,
                   InstallOutcome::Damaged);
            jobs_.push_back(std::move(whole));
            return;
        }
        std::string product, localProduct;
        for (const UmodMember& member : directory.members) {
            if (!IsInstallerManifest(member.path)) continue;
            const bool localized = EndsWithIgnoringCase(member.path, ".int");
            std::string bytes(static_cast<size_t>(std::min(member.size, kLongestManifest)), '\0');
            if (!file->Seek(member.offset)) continue;
            try {
                bytes.resize(ReadFull(*file, bytes.data(), bytes.size()));
            } catch (const FileError&) {
                continue;
            }
            (localized ? localProduct : product) =
                ProductIn(bytes, localized ? "LocalProduct" : "Product");
        }
        const std::string mod = !localProduct.empty() ? localProduct : product;
        if (!mod.empty()) report_.mods.push_back(mod);
        for (const UmodMember& member : directory.members) {
            if (IsInstallerManifest(member.path)) continue;
            Job job;
            job.row.file = name + ": " + member.path;
            job.source = Source::Member;
            job.path = path;
            job.offset = member.offset;
            job.size = member.size;
            const GameRelativePath relative = CheckGameRelativePath(member.path);
            if (!relative.why.empty()) {
                Refuse(job, "its path cannot be used: " + relative.why);
            } else {
                job.name = FileNameOf(relative.path);
                job.row.where = gameFolder_ + relative.path;
            }
            jobs_.push_back(std::move(job));
        }
    }

    void Install(Job& job) {
        InstallRow& row = job.row;
        try {
            FileFailure why = FileFailure::None;
            const bool standing = files_.OpenForReading(row.where, why) != nullptr;
            // Unreal packages carry a header; music, Karma data and .int files do not.
            if (ExtensionCarriesPackageHeader(job.name)) {
                job.header = HeaderOf(job);
                if (!job.header) return;
                if (job.header->kind != PackageHeader::Kind::Package)
                    return Refuse(job, "it does not begin as an Unreal package does",
                                  InstallOutcome::NotPackage);
                // A download cut short installs as good and then makes a whole one of the
                // same GUID look installed. A .uz2's size is known once it is decompressed:
                // the write checks it then, unless a file stands there to be judged first.
                if (job.source != Source::Uz2 || standing)
                    if (const std::optional<std::string> damage = DamageOf(job, ContentSize(job)))
                        return Refuse(job, *damage, InstallOutcome::Damaged);
            }
            if (standing) return Compare(job);
            switch (why) {
                case FileFailure::Missing:
                    return Write(job);
                case FileFailure::FolderMissing:
                    return Refuse(job, "the folder " + FolderOf(row.where) + " does not exist",
                                  InstallOutcome::Failed);
                case FileFailure::AccessDenied:
                    return Refuse(job, "a folder stands where the file would go",
                                  InstallOutcome::OtherVersion);
                default:
                    return Refuse(job,
                                  "a file of that name is there, held by another program; it "
                                  "was not replaced",
                                  InstallOutcome::OtherVersion);
            }
        } catch (const Uz2Damaged& damage) {
            Refuse(job, std::string("it is no whole .uz2 file: ") + damage.what(),
                   InstallOutcome::Damaged);
        } catch (const FileError& error) {
            Refuse(job,
                   error.cause() == FileError::Cause::DiskFull
                       ? "it could not be written in full (the disk may be full)"
                       : "it could not be read to the end",
                   InstallOutcome::Failed);
        }
    }

    // The header of what the job installs; none, with the row saying why, when it cannot be
    // read. Throws Uz2Damaged.
    std::optional<PackageHeader> HeaderOf(Job& job) {
        std::unique_ptr<ReadableFile> content = OpenContent(files_, job);
        if (!content) {
            Refuse(job, job.row.file + " cannot be read", InstallOutcome::Failed);
            return std::nullopt;
        }
        if (job.source == Source::Loose) job.looseSize = content->Size();
        std::string bytes(kPackageHeaderBytes, '\0');
        bytes.resize(ReadFull(*content, bytes.data(), bytes.size()));
        return ParsePackageHeader(bytes);
    }

    // Why the job's package is damaged, for a content of `size` bytes; none when it is whole
    // or its size cannot be told.
    static std::optional<std::string> DamageOf(const Job& job, std::optional<uint64_t> size) {
        if (!job.header || !size) return std::nullopt;
        const std::optional<std::string> damage = PackageDamage(*job.header, *size);
        if (!damage) return std::nullopt;
        return "it is damaged: " + *damage;
    }

    // How many bytes the job installs: a .uz2 is read through (every chunk checked). None when
    // it cannot be told. Throws Uz2Damaged and FileError.
    std::optional<uint64_t> ContentSize(const Job& job) {
        if (job.source == Source::Member) return job.size;
        if (job.looseSize) return job.looseSize;
        std::unique_ptr<ReadableFile> content = OpenContent(files_, job);
        if (!content) return std::nullopt;
        if (job.source == Source::Loose) return content->Size();
        uint64_t size = 0;
        std::vector<char> block(kBlock);
        for (size_t got; (got = content->Read(block.data(), block.size())) > 0;) size += got;
        return size;
    }

    // Something stands at the destination: the same package or bytes, or another version.
    void Compare(Job& job) {
        InstallRow& row = job.row;
        std::unique_ptr<ReadableFile> installed = files_.OpenForReading(row.where);
        std::unique_ptr<ReadableFile> content = OpenContent(files_, job);
        if (!installed || !content)
            return Refuse(job, "the installed file or this one cannot be read",
                          InstallOutcome::Failed);
        // The headers first: another GUID is told without reading on.
        std::optional<PackageHeader> mine, theirs;
        if (ExtensionCarriesPackageHeader(job.name)) {
            std::string first(kPackageHeaderBytes, '\0'), second(kPackageHeaderBytes, '\0');
            first.resize(ReadFull(*content, first.data(), first.size()));
            second.resize(ReadFull(*installed, second.data(), second.size()));
            mine = ParsePackageHeader(first);
            theirs = ParsePackageHeader(second);
            if (theirs->kind != PackageHeader::Kind::Package)
                return Refuse(job,
                              "a file of that name that is no package is installed; it was "
                              "not replaced",
                              InstallOutcome::OtherVersion);
            if (mine->guid && theirs->guid && *mine->guid != *theirs->guid)
                return Refuse(job,
                              "another version is installed (GUID " + GuidText(*theirs->guid) +
                                  "; this one " + GuidText(*mine->guid) + "); it was not replaced",
                              InstallOutcome::OtherVersion);
            // The same GUID is not the same file: a copy cut short, a server's stripped one
            // or another generation keeps it. Only the bytes tell, as they do without a GUID.
            installed = files_.OpenForReading(row.where);
            content = OpenContent(files_, job);
            if (!installed || !content)
                return Refuse(job, "the installed file or this one cannot be read",
                              InstallOutcome::Failed);
        }
        const bool sameGuid = mine && mine->guid && theirs->guid;
        const std::optional<uint64_t> theirSize = installed->Size();
        if (SameBytes(*content, *installed)) {
            row.outcome = InstallOutcome::AlreadyInstalled;
            row.note = sameGuid ? "the same package (GUID " + GuidText(*mine->guid) + ")"
                                : "the same file";
            return;
        }
        if (sameGuid)
            return Refuse(
                job,
                "a copy of this package (GUID " + GuidText(*mine->guid) +
                    ") with other bytes is installed; it was not replaced. " +
                    PackageDifference(*mine, ContentSize(job), *theirs, theirSize, "this one"),
                InstallOutcome::OtherVersion);
        Refuse(job, "another file of that name is installed; it was not replaced",
               InstallOutcome::OtherVersion);
    }

    void Write(Job& job) {
        InstallRow& row = job.row;
        std::unique_ptr<ReadableFile> content = OpenContent(files_, job);
        if (!content) return Refuse(job, job.row.file + " cannot be read", InstallOutcome::Failed);
        std::string temporary;
        std::unique_ptr<WritableFile> out = CreatePartBeside(files_, row.where, temporary);
        if (!out)
            return Refuse(job, "no new file can be made in " + FolderOf(row.where),
                          InstallOutcome::Failed);
        uint64_t done = 0;
        try {
            std::vector<char> block(kBlock);
            for (size_t got; (got = content->Read(block.data(), block.size())) > 0;) {
                out->Write(block.data(), got);
                done += got;
                progress_->Advance(done);
            }
            out->Finish();
        } catch (...) {
            out.reset();  // closed first: an open file cannot be removed
            files_.RemoveFile(temporary);
            throw;
        }
        out.reset();
        if (const std::optional<std::string> damage = DamageOf(job, done)) {
            files_.RemoveFile(temporary);
            return Refuse(job, *damage, InstallOutcome::Damaged);
        }
        FileFailure why = FileFailure::None;
        if (files_.MoveNoReplace(temporary, row.where, why)) {
            row.outcome = InstallOutcome::Installed;
            return;
        }
        files_.RemoveFile(temporary);
        // A file of that name came meanwhile: it stays, and is judged as one found at first.
        if (why == FileFailure::Exists) return Compare(job);
        Refuse(job, temporary + " could not be renamed to " + row.where, InstallOutcome::Failed);
    }

    const std::string& gameFolder_;
    FileSystem& files_;
    ExportProgress* progress_ = nullptr;
    std::vector<Job> jobs_;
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
        case InstallOutcome::NotReached:
            return "not installed (cancelled)";
    }
    return "";
}

bool IsInstallable(const std::string& path) {
    const std::string name = FileNameOf(path);
    return IsUz2(name) || IsInstaller(name) || FolderForExtension(name) != kNoFolder;
}

InstallReport InstallPackages(const std::vector<std::string>& chosen, const std::string& gameFolder,
                              FileSystem& files, ExportProgress& progress) {
    Installation installation(gameFolder, files);
    for (const std::string& path : chosen) installation.Plan(path);
    installation.Run(progress);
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
    for (const std::string& path : chosen) installation.Plan(path);
    {
        const std::unique_ptr<ExportProgress> progress =
            platform.ui.ShowProgress(kProgressCaption, installation.jobs());
        installation.Run(*progress);
    }
    return installation.Take();
}
