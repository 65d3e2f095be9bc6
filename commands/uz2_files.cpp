#include "commands/uz2_files.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "cache/cache_paths.h"
#include "commands/uz_package_files.h"
#include "files/file_part.h"
#include "files/first_bytes.h"
#include "platform/file_error.h"
#include "util/utf.h"
#include "uz/uz_damaged.h"
#include "uz/uz_file.h"
#include "uz/uz_name.h"
#include "uz/uz_pipeline.h"
#include "uz/uz_reader.h"
#include "uz2/uz2_name.h"
#include "uz2/uz2_reader.h"
#include "uz2/uz2_writer.h"

namespace {

constexpr size_t kBlock = 32 * kUz2ChunkSize;

// What a failed read of `source` or write of `target` says.
std::string FailureText(const FileError& error, const std::string& source,
                        const std::string& target) {
    return error.cause() == FileError::Cause::DiskFull
               ? target + " could not be written in full (the disk may be full)."
               : source + " could not be read to the end.";
}

// Opens `source` and makes the part of `target`, never over an existing file; false with `why`.
bool OpenBeside(FileSystem& files, const std::string& source, const std::string& target,
                std::unique_ptr<ReadableFile>& in, std::optional<FilePart>& part,
                std::string& why) {
    in = files.OpenForReading(source);
    if (!in) {
        why = source + " cannot be read.";
        return false;
    }
    if (files.FileExists(target)) {
        why = target + " exists already and was not replaced.";
        return false;
    }
    part.emplace(files, target);
    if (!part->made()) {
        why = "no new file can be made in " + FolderOf(target) + ".";
        return false;
    }
    return true;
}

// Puts the finished part in place, never over a file that came meanwhile; false with `why`.
bool PublishBeside(FilePart& part, std::string& why) {
    const std::string partPath = part.path();
    FileFailure failure = FileFailure::None;
    if (part.PublishNoReplace(failure)) return true;
    why = failure == FileFailure::Exists
              ? part.target() + " came meanwhile and stays."
              : partPath + " could not be renamed to " + part.target() + ".";
    return false;
}

// Writes `target` from `source` through `write`, never over an existing file.
bool WriteBeside(FileSystem& files, const std::string& source, const std::string& target,
                 const std::function<void(ReadableFile&, WritableFile&)>& write, std::string& why) {
    std::unique_ptr<ReadableFile> in;
    std::optional<FilePart> part;
    if (!OpenBeside(files, source, target, in, part, why)) return false;
    try {
        write(*in, part->out());  // which finishes the file
    } catch (const Uz2Damaged& damage) {
        why = source + " is no whole .uz2 file: " + damage.what() + ".";
    } catch (const UzDamaged& damage) {
        why = source + " is no whole .uz file: " + damage.what() + ".";
    } catch (const FileError& error) {
        why = FailureText(error, source, target);
    }
    if (!why.empty()) return false;  // the part goes with it
    return PublishBeside(*part, why);
}

}  // namespace

UzTasks UzTasksOn(ParallelWork* parallel) {
    if (!parallel || parallel->threads() < 2) return {};
    return
        [parallel](int count, const std::function<void(int)>& task) { parallel->Run(count, task); };
}

bool CompressToFolder(FileSystem& files, ParallelWork* parallel, const std::string& source,
                      const std::string& folder, std::string& why, RedirectFormat format) {
    why.clear();
    const std::string name = FileNameOf(source);
    if (format == RedirectFormat::Uz) {
        // The file holds the name in the game's ANSI bytes.
        if (!IsAscii(name)) {
            why = "the name of " + source + " is not plain ASCII, which a .uz file needs.";
            return false;
        }
        return WriteBeside(
            files, source, AsFolder(folder) + name + std::string(kUzExtension),
            [&](ReadableFile& in, WritableFile& out) {
                const std::string uz = UzFileOf(name, ReadToEnd(in), UzTasksOn(parallel));
                out.Write(uz.data(), uz.size());
                out.Finish();
            },
            why);
    }
    const std::string target = AsFolder(folder) + Uz2NameOf(name);
    return WriteBeside(
        files, source, target,
        [&](ReadableFile& in, WritableFile& out) {
            Uz2Writer writer(out, parallel);
            std::vector<char> block(kBlock);
            for (size_t got; (got = in.Read(block.data(), block.size())) > 0;)
                writer.Write(block.data(), got);
            writer.Finish();
        },
        why);
}

void CompressToUzFiles(FileSystem& files, ParallelWork* parallel,
                       const std::vector<std::string>& sources, const std::string& folder,
                       std::vector<char>& done, std::vector<std::string>& whys) {
    const size_t count = sources.size();
    done.assign(count, 0);
    whys.assign(count, "");
    struct Pending {
        std::unique_ptr<ReadableFile> in;
        std::optional<FilePart> part;
        UzFileSizes sizes;
    };
    std::vector<Pending> pending(count);
    UzFileMaking making;
    making.start = [&](int i) -> std::optional<UzPackage> {
        const std::string& source = sources[static_cast<size_t>(i)];
        std::string& why = whys[static_cast<size_t>(i)];
        Pending& p = pending[static_cast<size_t>(i)];
        const std::string name = FileNameOf(source);
        if (!IsAscii(name)) {
            why = "the name of " + source + " is not plain ASCII, which a .uz file needs.";
            return std::nullopt;
        }
        const std::string target = AsFolder(folder) + name + std::string(kUzExtension);
        if (!OpenBeside(files, source, target, p.in, p.part, why)) {
            p.part.reset();
            return std::nullopt;
        }
        return UzPackageThrough(name, p.in->Size().value_or(0), "", p.in, *p.part, p.sizes);
    };
    making.finish = [&](int i) {
        done[static_cast<size_t>(i)] =
            PublishBeside(*pending[static_cast<size_t>(i)].part, whys[static_cast<size_t>(i)]);
        pending[static_cast<size_t>(i)].part.reset();
    };
    making.failed = [&](int i, std::exception_ptr failure) {
        const std::string& source = sources[static_cast<size_t>(i)];
        std::string& why = whys[static_cast<size_t>(i)];
        try {
            std::rethrow_exception(failure);
        } catch (const FileError& error) {
            why = FailureText(error, source, pending[static_cast<size_t>(i)].part->target());
        } catch (const std::exception& error) {
            why = source + " was not converted: " + error.what() + ".";
        }
        pending[static_cast<size_t>(i)].part.reset();  // the part goes
    };
    making.dropped = [](int) {};
    making.goOn = [] { return true; };
    MakeUzFiles(parallel, static_cast<int>(count), making);
}

bool DecompressToFolder(FileSystem& files, const std::string& source, const std::string& folder,
                        std::string& why, ParallelWork* parallel) {
    why.clear();
    const std::string name = FileNameOf(source);
    // The form is told by the first bytes, whatever the name: a leftover "<hex>.tmp" of the
    // cache is either.
    const std::optional<std::string> head = ReadFirstBytes(files, source, 4096);
    if (!head) {
        why = source + " cannot be read.";
        return false;
    }
    // An empty file is judged by its name, and refused as that form.
    const bool uz = LooksLikeUz(*head) || (head->empty() && IsUzName(name));
    if (!uz && !LooksLikeUz2(*head) && !head->empty() && !IsUz2Name(name)) {
        why = source + " is neither a .uz2 nor a .uz file.";
        return false;
    }
    // A .uz holds its package's name; a .uz2 is named after it.
    std::string package;
    if (uz) {
        const std::optional<std::string> held = UzNameOf(*head);
        package = held && IsUsableAsFileName(*held) ? *held : PackageNameOfUz(name);
    } else {
        package = PackageNameOfUz2(name);
        if (package.empty()) {
            why = source + " holds a .uz2 file, which does not name its package: name it " +
                  "after the package with .uz2 added, and decompress it again.";
            return false;
        }
    }
    if (!IsUsableAsFileName(package)) {
        why = "the name of " + source + " less " + (uz ? ".uz" : ".uz2") +
              " cannot be used as a file name.";
        return false;
    }
    return WriteBeside(
        files, source, AsFolder(folder) + package,
        [&](ReadableFile& in, WritableFile& out) {
            // Streamed through, one block or chunk at a time, whatever the file claims.
            std::unique_ptr<ReadableFile> reader;
            if (uz)
                // Two blocks a thread read ahead keep the threads busy while the codes are read.
                reader = std::make_unique<UzReader>(in, UINT64_MAX, UzTasksOn(parallel),
                                                    parallel ? 2 * parallel->threads() : 1);
            else
                reader = std::make_unique<Uz2Reader>(in, true);
            std::vector<char> block(kBlock);
            uint64_t written = 0;
            for (size_t got; (got = reader->Read(block.data(), block.size())) > 0;) {
                out.Write(block.data(), got);
                written += got;
            }
            // No package is empty: an empty file is a download that never began.
            if (written == 0) {
                if (uz) throw UzDamaged("it holds no bytes, as no package does");
                throw Uz2Damaged("it holds no bytes, as no package does");
            }
            out.Finish();
        },
        why);
}
