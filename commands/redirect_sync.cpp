#include "commands/redirect_sync.h"

#include <algorithm>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "cache/package_classifier.h"
#include "commands/redirect_contents.h"
#include "commands/uz2_files.h"
#include "commands/uz_package_files.h"
#include "files/file_part.h"
#include "files/first_bytes.h"
#include "game/ini_values.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "util/utf.h"
#include "util/windows_path.h"
#include "uz/uz_file.h"
#include "uz/uz_name.h"
#include "uz/uz_pipeline.h"
#include "uz2/uz2_name.h"
#include "uz2/uz2_writer.h"

namespace {

constexpr size_t kBlock = 32 * kUz2ChunkSize;

// What the record knows of one redirect file: its package as it was, and the file as written.
struct Recorded {
    uint64_t packageSize = 0;
    int64_t packageTime = 0;
    std::string guid;
    uint32_t generations = 0;
    uint64_t fileSize = 0;
    int64_t fileTime = 0;
    bool operator==(const Recorded& o) const {
        return packageSize == o.packageSize && packageTime == o.packageTime &&
               EqualsIgnoringCase(guid, o.guid) && generations == o.generations &&
               fileSize == o.fileSize && fileTime == o.fileTime;
    }
};

// The record: one line a file, its name (in capitals as the key), then the facts, tab-separated.
using Record = std::map<std::string, std::pair<std::string, Recorded>>;

Record ReadRecord(FileSystem& files, const std::string& path) {
    Record record;
    const std::optional<std::string> text = ReadFirstBytes(files, path, 64u << 20);
    if (!text) return record;
    std::istringstream lines(*text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string name;
        Recorded r;
        if (std::getline(fields, name, '\t') && fields >> r.packageSize >> r.packageTime >>
                                                    r.guid >> r.generations >> r.fileSize >>
                                                    r.fileTime)
            record[AsciiUppercased(name)] = {name, r};
    }
    return record;
}

std::string RecordText(const Record& record) {
    std::string text;
    for (const auto& [key, entry] : record) {
        const Recorded& r = entry.second;
        text += entry.first + "\t" + std::to_string(r.packageSize) + "\t" +
                std::to_string(r.packageTime) + "\t" + r.guid + "\t" +
                std::to_string(r.generations) + "\t" + std::to_string(r.fileSize) + "\t" +
                std::to_string(r.fileTime) + "\n";
    }
    return text;
}

// The size and time of a file as they stand now; none when it is not there.
std::optional<std::pair<uint64_t, int64_t>> Facts(FileInspector& inspector,
                                                  const std::string& path) {
    const std::optional<FileInspector::Standing> standing = inspector.StandingOf(path);
    const std::optional<uint64_t> size = inspector.FileSize(path);
    if (!standing || !size) return std::nullopt;
    return std::make_pair(*size, standing->writtenAt);
}

// The package into its redirect file's part; the sizes in and out. Throws FileError.
uint64_t Compress(FileSystem& files, ParallelWork* parallel, const std::string& source,
                  const std::string& name, RedirectFormat format, WritableFile& out) {
    std::unique_ptr<ReadableFile> in = files.OpenForReading(source);
    if (!in) throw FileError(FileError::Cause::Generic);
    if (format == RedirectFormat::Uz) {
        const std::string uz = UzFileOf(name, ReadToEnd(*in), UzTasksOn(parallel));
        out.Write(uz.data(), uz.size());
        out.Finish();
        return uz.size();
    }
    Uz2Writer writer(out, parallel);
    std::vector<char> block(kBlock);
    for (size_t got; (got = in->Read(block.data(), block.size())) > 0;)
        writer.Write(block.data(), got);
    writer.Finish();
    return writer.bytesOut();
}

}  // namespace

RedirectReport SyncRedirect(Platform& platform, FileInspector& inspector,
                            const std::string& gameFolder, const GameOfFolder& game,
                            const RedirectOptions& options) {
    RedirectReport report;
    FileSystem& files = platform.files;
    const RedirectFormat format = game.game->redirect;
    const std::string folder = AsFolder(options.folder);
    const std::string recordPath = folder + kRedirectRecordName;
    const std::string iniText = ReadIniText(files, game.ini).value_or("");
    ServerOffer offer =
        PackagesServerOffers(files, inspector, gameFolder, *game.game, game.layout, iniText);
    report.missing = std::move(offer.missing);
    std::optional<GameOfFolder> client;
    if (options.clientFolder) client = IdentifyGame(files, AsFolder(*options.clientFolder));

    Record record = ReadRecord(files, recordPath);
    const Record before = record;
    std::set<std::string> keep;  // redirect files of packages offered, in capitals
    std::vector<const ServerPackage*> toSend;
    for (const ServerPackage& package : offer.packages) {
        if (!package.offered) {
            report.notOffered.push_back(package);
            continue;
        }
        toSend.push_back(&package);
    }
    const int count = static_cast<int>(toSend.size());
    const std::unique_ptr<WorkProgress> window =
        platform.ui.ShowProgress("Building the Redirect", count);
    WorkProgress& progress = *window;
    // What each package needs, decided one after another (cheap: sizes, times, the record, a
    // decode where they differ); then the files to write, a batch a core at a time.
    struct Job {
        const ServerPackage* package;
        std::string fileName, target, key;
        Recorded now;
        uint64_t written = 0;
        std::string failure;
    };
    std::vector<Job> jobs;
    for (int i = 0; i < count; ++i) {
        const ServerPackage& package = *toSend[static_cast<size_t>(i)];
        const std::string fileName = format == RedirectFormat::Uz
                                         ? package.name + std::string(kUzExtension)
                                         : Uz2NameOf(package.name);
        const std::string target = folder + fileName;
        const std::string key = AsciiUppercased(fileName);
        if (client &&
            ClientHas(files, inspector, AsFolder(*options.clientFolder), client->layout, package)) {
            report.inClient.push_back(fileName);
            continue;
        }
        keep.insert(key);
        if (format == RedirectFormat::Uz && !IsAscii(package.name)) {
            report.failed.push_back(
                {package.name, "its name is not plain ASCII, which a .uz needs"});
            continue;
        }
        const std::optional<std::pair<uint64_t, int64_t>> source = Facts(inspector, package.path);
        if (!source) {
            report.failed.push_back({package.name, "it cannot be read"});
            continue;
        }
        Recorded now;
        now.packageSize = source->first;
        now.packageTime = source->second;
        now.guid = package.guid.value_or("-");
        now.generations = package.generations.value_or(0);
        if (const std::optional<std::pair<uint64_t, int64_t>> there = Facts(inspector, target)) {
            now.fileSize = there->first;
            now.fileTime = there->second;
            const auto recorded = record.find(key);
            // Known as written for this very package: nothing to read. Else the file tells.
            if ((recorded != record.end() && recorded->second.second == now) ||
                RedirectFileHolds(files, target, package.path, format) == RedirectHolds::Same) {
                record[key] = {fileName, now};
                report.upToDate.push_back(fileName);
                continue;
            }
        }
        jobs.push_back({&package, fileName, target, key, now, 0, ""});
    }
    ParallelWork* parallel = platform.parallel;
    int done = count - static_cast<int>(jobs.size());
    // What a job written or failed leaves in the report and the record.
    const auto settle = [&](Job& job) {
        ++done;
        if (!job.failure.empty()) {
            report.failed.push_back({job.package->name, job.failure});
            return;
        }
        report.written.push_back(job.fileName);
        // Clients before 469 cannot read a .uz larger than its package.
        if (format == RedirectFormat::Uz && job.written > job.now.packageSize)
            report.larger.push_back(job.fileName);
        if (const std::optional<std::pair<uint64_t, int64_t>> made = Facts(inspector, job.target)) {
            job.now.fileSize = made->first;
            job.now.fileTime = made->second;
            record[job.key] = {job.fileName, job.now};
        } else {
            record.erase(job.key);
        }
        progress.Advance(job.now.packageSize);
    };
    const auto failureOf = [](const Job& job, const FileError& error) {
        return error.cause() == FileError::Cause::DiskFull
                   ? job.target + " could not be written in full (the disk may be full)"
                   : job.package->path + " could not be read to the end";
    };
    // Many .uz files are made side by side (MakeUzFiles), each put in place once written.
    const bool piped = format == RedirectFormat::Uz && parallel && jobs.size() > 1;
    if (piped) {
        struct Pending {
            std::unique_ptr<ReadableFile> in;
            std::optional<FilePart> part;
            UzFileSizes sizes;
        };
        std::vector<Pending> pending(jobs.size());
        UzFileMaking making;
        making.start = [&](int i) -> std::optional<UzPackage> {
            Job& job = jobs[static_cast<size_t>(i)];
            Pending& p = pending[static_cast<size_t>(i)];
            progress.BeginPackage(job.package->name, done);
            p.part.emplace(files, job.target);
            if (!p.part->made()) job.failure = "no new file can be made in " + folder;
            if (job.failure.empty() && !(p.in = files.OpenForReading(job.package->path)))
                job.failure = job.package->path + " could not be read to the end";
            if (!job.failure.empty()) {
                p.part.reset();
                settle(job);
                return std::nullopt;
            }
            return UzPackageThrough(job.package->name, job.now.packageSize, "", p.in, *p.part,
                                    p.sizes);
        };
        making.finish = [&](int i) {
            Job& job = jobs[static_cast<size_t>(i)];
            job.written = pending[static_cast<size_t>(i)].sizes.file;
            if (!pending[static_cast<size_t>(i)].part->PublishReplacing())
                job.failure = "it could not be put in place as " + job.target;
            pending[static_cast<size_t>(i)].part.reset();
            settle(job);
        };
        making.failed = [&](int i, std::exception_ptr failure) {
            Job& job = jobs[static_cast<size_t>(i)];
            try {
                std::rethrow_exception(failure);
            } catch (const FileError& error) {
                job.failure = failureOf(job, error);
            } catch (const std::exception& error) {
                job.failure = error.what();
            }
            pending[static_cast<size_t>(i)].part.reset();  // the part goes
            settle(job);
        };
        // A stop finishes the files being written; the others are left for the next run.
        making.dropped = [&](int i) { pending[static_cast<size_t>(i)].part.reset(); };
        making.goOn = [&] {
            if (progress.CancelRequested()) report.cancelled = true;
            return !report.cancelled;
        };
        MakeUzFiles(parallel, static_cast<int>(jobs.size()), making);
    }
    // Else many small files keep every core busy one a core; a single file spreads its own
    // work.
    const int batch = parallel && jobs.size() > 1 ? parallel->threads() : 1;
    ParallelWork* inside = batch > 1 ? nullptr : parallel;
    const auto write = [&](Job& job) {
        FilePart part(files, job.target);
        if (!part.made()) {
            job.failure = "no new file can be made in " + folder;
            return;
        }
        try {
            job.written =
                Compress(files, inside, job.package->path, job.package->name, format, part.out());
        } catch (const FileError& error) {
            job.failure = failureOf(job, error);
            return;
        } catch (const std::exception& error) {
            job.failure = error.what();
            return;
        }
        if (!part.PublishReplacing()) job.failure = "it could not be put in place as " + job.target;
    };
    for (size_t first = 0; !piped && first < jobs.size() && !report.cancelled; first += batch) {
        const size_t end = std::min(jobs.size(), first + static_cast<size_t>(batch));
        progress.BeginPackage(jobs[first].package->name, done);
        if (end - first > 1)
            parallel->Run(static_cast<int>(end - first),
                          [&](int i) { write(jobs[first + static_cast<size_t>(i)]); });
        else
            write(jobs[first]);
        for (size_t j = first; j < end; ++j) settle(jobs[j]);
        if (end < jobs.size() && progress.CancelRequested()) report.cancelled = true;
    }

    // What is no longer offered: files of the redirect form named after a package of the game.
    if (options.removeStale && !report.cancelled) {
        for (const std::string& name :
             inspector.ListFiles(folder).value_or(std::vector<std::string>{})) {
            const std::string package =
                format == RedirectFormat::Uz ? PackageNameOfUz(name) : PackageNameOfUz2(name);
            if (package.empty() || keep.count(AsciiUppercased(name)) ||
                game.layout.classifier.FolderForExtension(package) == kNoFolder ||
                !game.layout.classifier.CarriesPackageHeader(package))
                continue;
            FileFailure why = FileFailure::None;
            if (files.RemoveFile(folder + name, why)) {
                report.removed.push_back(name);
                record.erase(AsciiUppercased(name));
            } else {
                report.failed.push_back({name, "it could not be removed"});
            }
        }
    }
    // The record of what stands now, through its own part.
    for (auto it = record.begin(); it != record.end();)
        it = files.FileExists(folder + it->second.first) ? std::next(it) : record.erase(it);
    if (!(record == before)) {
        FilePart part(files, recordPath);
        bool put = false;
        if (part.made()) {
            try {
                const std::string text = RecordText(record);
                part.out().Write(text.data(), text.size());
                part.Finish();
                put = part.PublishReplacing();
            } catch (const FileError&) {
            }
        }
        // Without its record the next run decodes each file once more: slower, never stale.
        if (!put) report.failed.push_back({kRedirectRecordName, "it could not be written"});
    }
    return report;
}
