#include "commands/export_for_redirect.h"

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <vector>

#include "cache/cache_paths.h"
#include "commands/cached_versions.h"
#include "commands/failure_boxes.h"
#include "commands/redirect_contents.h"
#include "commands/selected_entries.h"
#include "commands/uz2_files.h"
#include "commands/uz_package_files.h"
#include "files/file_part.h"
#include "files/first_bytes.h"
#include "packages/package_header.h"
#include "platform/file_error.h"
#include "util/ascii_case.h"
#include "util/utf.h"
#include "uz/uz_damaged.h"
#include "uz/uz_file.h"
#include "uz/uz_name.h"
#include "uz/uz_pipeline.h"
#include "uz2/uz2_name.h"
#include "uz2/uz2_reader.h"
#include "uz2/uz2_writer.h"

namespace {

// Whole chunks, so that the writer compresses straight from the buffer.
constexpr size_t kReadBlock = 32 * kUz2ChunkSize;

constexpr char kUnusableName[] = "a name that cannot be used";
// The progress window's caption, as its template has it.
constexpr char kProgressCaption[] = "Exporting for Redirect Server";

constexpr char kNothingSelected[] =
    "No packages are selected. Select the packages to export for the redirect server first.";
// The files of the game's redirect form: ".uz2", or ".uz" for the first engine's games.
std::string RedirectFiles(RedirectFormat format) {
    return format == RedirectFormat::Uz ? std::string(kUzExtension) : std::string(kUz2Extension);
}
std::string ChooserPrompt(RedirectFormat format) {
    return "Choose the folder for the redirect server's " + RedirectFiles(format) +
           " files, or type its path:";
}
std::string IntoCacheMessage(RedirectFormat format) {
    return "The " + RedirectFiles(format) +
           " files cannot go into the game's Cache folder. Choose another folder.";
}

enum class Outcome { Written, Skipped, Failed };

// 1234567 as "1,234,567".
std::string Thousands(uint64_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3;) {
        at -= 3;
        digits.insert(at, ",");
    }
    return digits;
}

std::string SummaryText(const ExportSummary& s, const std::string& folder) {
    std::string text = "Export to " + folder + (s.notReached > 0 ? " cancelled." : " done.");
    text += "\nWritten: " + std::to_string(s.written);
    text += "\nSkipped (already there): " + std::to_string(s.skipped);
    if (s.failed > 0) text += "\nFailed: " + std::to_string(s.failed);
    if (s.leftOut > 0)
        text += "\nLeft out (another version of the name exported): " + std::to_string(s.leftOut);
    if (s.notReached > 0) text += "\nNot exported (cancelled): " + std::to_string(s.notReached);
    text += "\nSize before: " + Thousands(s.bytesBefore) + " bytes";
    text += "\nSize after: " + Thousands(s.bytesAfter) + " bytes";
    return text;
}

// Removes an unfinished part; what the report adds when it stays.
std::string Discard(FilePart& part) {
    const std::string path = part.path();
    return part.Discard() ? "" : " The unfinished file " + path + " could not be removed.";
}

struct Sizes {
    uint64_t before = 0;
    uint64_t after = 0;
};

// Reads the cached file, its first bytes `head` read already, into a .uz2 stream in the open
// temporary file; throws FileError.
Sizes Compress(const std::string& head, ReadableFile& in, WritableFile& out, WorkProgress& progress,
               ParallelWork* parallel) {
    Uz2Writer writer(out, parallel);
    writer.Write(head.data(), head.size());
    std::vector<char> block(kReadBlock);
    for (size_t got; (got = in.Read(block.data(), block.size())) > 0;) {
        writer.Write(block.data(), got);
        progress.Advance(writer.bytesIn());
    }
    writer.Finish();
    return {writer.bytesIn(), writer.bytesOut()};
}

class PackageExport {
  public:
    PackageExport(Platform& platform, WorkProgress& progress, FailureBoxes& failures,
                  const std::string& gameFolder, const GameLayout& layout, RedirectFormat format,
                  const std::string& folder)
        : platform_(platform),
          progress_(progress),
          failures_(failures),
          gameFolder_(gameFolder),
          layout_(layout),
          format_(format),
          folder_(folder) {}

    // A package on its way: its part made, its first bytes read.
    struct Pending {
        const CacheEntry* entry = nullptr;
        std::string target, cached, head;
        std::unique_ptr<ReadableFile> in;
        std::optional<FilePart> part;
        UzFileSizes sizes;  // of a .uz, once read and written
    };

    // Everything before the package's bytes are compressed: the checks, the reading of its
    // header and the part made. An outcome when that settles it.
    std::optional<Outcome> Begin(const CacheEntry& entry, Pending& pending) {
        name_ = entry.fileName;
        if (!IsUsableAsFileName(entry.fileName))
            return Fail("the name cannot be used as a file name.", kUnusableName);
        if (!IsUsableInPath(entry.guid))
            return Fail("its GUID cannot be used in a path.", kUnusableName);
        FileSystem& files = platform_.files;
        // A .uz file holds the name in the game's ANSI bytes.
        const bool uz = format_ == RedirectFormat::Uz;
        if (uz && !IsAscii(entry.fileName))
            return Fail("the name is not plain ASCII, which a .uz file needs.", kUnusableName);
        const std::string target =
            folder_ + (uz ? entry.fileName + std::string(kUzExtension) : Uz2NameOf(entry.fileName));
        // Two entries of one name are two versions of a package; a folder holds one of them.
        if (const CacheEntry* earlier = WrittenAs(target); earlier && earlier->guid != entry.guid)
            return Fail("another version of it (" + earlier->guid + ") was written as " + target +
                            " by this export, and a redirect folder holds one file of each name. "
                            "This version (" +
                            entry.guid + ") was not exported.",
                        "another version of the same name");
        const std::string cached = CachedFilePath(gameFolder_, layout_, entry.guid);
        if (files.FileExists(target)) return AlreadyThere(target, cached, entry);
        std::unique_ptr<ReadableFile> in = files.OpenForReading(cached);
        if (!in)
            return Fail("its cached file " + cached + " cannot be read.",
                        "the cached file is missing");
        std::string head(kPackageHeaderBytes, '\0');
        try {
            head.resize(ReadFull(*in, head.data(), head.size()));
        } catch (const FileError&) {
            return Fail("its cached file " + cached + " could not be read to the end.",
                        "the cached file is unreadable");
        }
        // Every player who downloads a broken package gets a broken map.
        if (const std::optional<std::string> damage = DamageOfCached(head, in->Size()))
            return Fail("its cached file " + cached + " " + *damage +
                            "; a redirect must not serve it. Nothing was written for it.",
                        "the cached package is damaged");
        // One that a run cut short left is removed and made anew; another program's stays.
        FilePart part(files, target);
        if (!part.made())
            return Fail("no new file can be made in " + folder_ + ".",
                        "the folder cannot be written");
        // The entry may be another of this export's own later; its name is kept for the report.
        pending.entry = &entry;
        pending.target = target;
        pending.cached = cached;
        pending.head = std::move(head);
        pending.in = std::move(in);
        pending.part.emplace(std::move(part));
        written_.emplace(AsciiUppercased(target), entry);
        return std::nullopt;
    }

    // A .uz2 file, streamed through from the cached file.
    Outcome Compress(Pending& pending, ExportSummary& summary) {
        name_ = pending.entry->fileName;
        Sizes sizes;
        try {
            sizes = ::Compress(pending.head, *pending.in, pending.part->out(), progress_,
                               platform_.parallel);
        } catch (const FileError& error) {
            return WriteFailed(pending, error);
        }
        return Publish(pending, sizes, summary);
    }

    // Puts the written .uz file in place.
    Outcome Written(Pending& pending, ExportSummary& summary) {
        name_ = pending.entry->fileName;
        return Publish(pending, {pending.sizes.package, pending.sizes.file}, summary);
    }

    // What reading, making or writing its .uz file met.
    Outcome Failed(Pending& pending, std::exception_ptr failure) {
        name_ = pending.entry->fileName;
        try {
            std::rethrow_exception(failure);
        } catch (const FileError& error) {
            return WriteFailed(pending, error);
        } catch (const std::bad_alloc&) {
            return Unmade(pending, "no memory was left");
        } catch (const std::exception& error) {
            return Unmade(pending, error.what());
        }
    }

  private:
    Outcome Unmade(Pending& pending, const std::string& why) {
        Forget(pending);
        return Fail("its .uz file could not be made (" + why + ")." + Discard(*pending.part),
                    "other");
    }

    Outcome WriteFailed(Pending& pending, const FileError& error) {
        Forget(pending);
        const std::string what =
            error.cause() == FileError::Cause::DiskFull
                ? pending.target + " could not be written in full (the disk may be full)."
                : "its cached file " + pending.cached + " could not be read to the end.";
        return Fail(what + Discard(*pending.part), error.cause() == FileError::Cause::DiskFull
                                                       ? "disk full"
                                                       : "the cached file is unreadable");
    }

    // Never replaces: a file of that name that came meanwhile stays, and this one goes.
    Outcome Publish(Pending& pending, Sizes sizes, ExportSummary& summary) {
        FilePart& part = *pending.part;
        const std::string partPath = part.path();
        FileFailure why = FileFailure::None;
        if (part.PublishNoReplace(why)) {
            summary.bytesBefore += sizes.before;
            summary.bytesAfter += sizes.after;
            return Outcome::Written;
        }
        Forget(pending);
        const std::string& target = pending.target;
        const bool came = why == FileFailure::Exists || platform_.files.FileExists(target);
        const std::string left = Discard(part);
        if (came && left.empty()) return AlreadyThere(target, pending.cached, *pending.entry);
        if (came) return Fail(target + " came meanwhile and stays." + left, "other");
        return Fail(partPath + " could not be renamed to " + target + "." + left, "other");
    }

    // Another version of the name may be written in its place after all.
    void Forget(const Pending& pending) { written_.erase(AsciiUppercased(pending.target)); }

    // A file stands at `target`: skipped when it is this package, else never replaced and
    // reported, since the redirect goes on serving it.
    Outcome AlreadyThere(const std::string& target, const std::string& cached,
                         const CacheEntry& entry) {
        switch (RedirectFileHolds(platform_.files, target, cached, format_)) {
            case RedirectHolds::Same:
                return Outcome::Skipped;
            case RedirectHolds::Other:
                return Fail(target + " holds another version of it, not this one (" + entry.guid +
                                "); it was not replaced.",
                            "another version is there");
            case RedirectHolds::Unreadable:
                break;
        }
        return Fail(target + " is there and cannot be read, or its cached file " + cached +
                        " cannot; it was not replaced.",
                    "other");
    }

    // The entry this export wrote as `target`, if any.
    const CacheEntry* WrittenAs(const std::string& target) const {
        const auto it = written_.find(AsciiUppercased(target));
        return it == written_.end() ? nullptr : &it->second;
    }

    Outcome Fail(const std::string& why, const std::string& cause) {
        failures_.Report("Export of " + name_ + " failed: " + why, cause);
        return Outcome::Failed;
    }

    Platform& platform_;
    WorkProgress& progress_;
    FailureBoxes& failures_;
    const std::string& gameFolder_;
    const GameLayout& layout_;
    RedirectFormat format_;
    const std::string& folder_;
    std::string name_;
    std::unordered_map<std::string, CacheEntry> written_;  // by target, letter case folded
};

}  // namespace

ExportSummary ExportForRedirect(const CacheState& state, Platform& platform, FolderChoice& folders,
                                std::string& lastFolder) {
    ExportSummary summary;
    const std::optional<std::vector<CacheEntry>> selected =
        SelectedEntriesOrSay(state, platform, kNothingSelected);
    if (!selected) return summary;
    const std::vector<CacheEntry>& packages = *selected;
    const RedirectFormat format = state.game.game->redirect;
    const std::optional<std::string> chosen =
        folders.ChooseFolder(ChooserPrompt(format), lastFolder);
    if (!chosen || chosen->empty()) return summary;
    lastFolder = *chosen;
    const std::string folder = AsFolder(*chosen);
    const std::string gameFolder = state.gameFolder;
    const GameLayout layout = state.game.layout;
    if (SamePathIgnoringCase(folder, gameFolder + layout.cacheFolder + "\\")) {
        platform.ui.ShowMessage(IntoCacheMessage(format), nullptr, BoxStyle::Ok);
        return summary;
    }

    FailureBoxes failures(platform.ui, "export");
    {
        const int count = static_cast<int>(packages.size());
        std::unique_ptr<WorkProgress> progress = platform.ui.ShowProgress(kProgressCaption, count);
        PackageExport exporter(platform, *progress, failures, gameFolder, layout, format, folder);
        const std::vector<std::optional<std::string>> leftFor =
            OtherVersionsLeftOut(platform.files, gameFolder, layout, packages);
        const auto count_ = [&](Outcome outcome) {
            switch (outcome) {
                case Outcome::Written:
                    ++summary.written;
                    break;
                case Outcome::Skipped:
                    ++summary.skipped;
                    break;
                case Outcome::Failed:
                    ++summary.failed;
                    break;
            }
        };
        // Begins package i: false when that settled it.
        const auto begin = [&](int i, PackageExport::Pending& pending) {
            progress->BeginPackage(packages[i].fileName, i);
            if (const std::optional<std::string>& chosen = leftFor[static_cast<size_t>(i)]) {
                failures.Report("Export of " + packages[i].fileName + " left out the version " +
                                    packages[i].guid + ": the version " + *chosen +
                                    " of this name was exported, as Select Not Installed "
                                    "takes it (the most generations, else the latest).",
                                "another version of the same name was exported");
                ++summary.leftOut;
                return false;
            }
            if (const std::optional<Outcome> outcome = exporter.Begin(packages[i], pending)) {
                count_(*outcome);
                return false;
            }
            return true;
        };
        int reached = 0;
        if (format == RedirectFormat::Uz) {
            // Many packages made side by side, each put in place once written, in order.
            std::vector<PackageExport::Pending> pending(packages.size());
            UzFileMaking making;
            making.start = [&](int i) -> std::optional<UzPackage> {
                PackageExport::Pending& p = pending[static_cast<size_t>(i)];
                if (!begin(i, p)) return std::nullopt;
                // The whole package, which its .uz is made of at once.
                const uint64_t size = p.in->Size().value_or(p.head.size());
                return UzPackageThrough(packages[i].fileName, size, std::move(p.head), p.in,
                                        *p.part, p.sizes);
            };
            making.finish = [&](int i) {
                count_(exporter.Written(pending[static_cast<size_t>(i)], summary));
                pending[static_cast<size_t>(i)].part.reset();
            };
            making.failed = [&](int i, std::exception_ptr failure) {
                count_(exporter.Failed(pending[static_cast<size_t>(i)], failure));
                pending[static_cast<size_t>(i)].part.reset();
            };
            int dropped = 0;
            making.dropped = [&](int i) {
                pending[static_cast<size_t>(i)].part.reset();
                ++dropped;
            };
            making.goOn = [&] { return !progress->CancelRequested(); };
            // What a cancel left unwritten was not reached.
            reached = MakeUzFiles(platform.parallel, count, making) - dropped;
        } else {
            for (int i = 0; i < count; ++i) {
                PackageExport::Pending pending;
                if (begin(i, pending)) count_(exporter.Compress(pending, summary));
                reached = i + 1;
                if (progress->CancelRequested()) break;
            }
        }
        summary.notReached = count - reached;
    }
    failures.Finish();
    platform.ui.ShowMessage(SummaryText(summary, folder), nullptr, BoxStyle::Ok);
    return summary;
}
