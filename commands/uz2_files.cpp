#include "commands/uz2_files.h"

#include <functional>
#include <vector>

#include "cache/cache_paths.h"
#include "files/file_part.h"
#include "files/first_bytes.h"
#include "platform/file_error.h"
#include "util/utf.h"
#include "uz/uz_damaged.h"
#include "uz/uz_file.h"
#include "uz/uz_name.h"
#include "uz2/uz2_name.h"
#include "uz2/uz2_reader.h"
#include "uz2/uz2_writer.h"

namespace {

constexpr size_t kBlock = 32 * kUz2ChunkSize;

// Writes `target` from `source` through `write`, never over an existing file.
bool WriteBeside(FileSystem& files, const std::string& source, const std::string& target,
                 const std::function<void(ReadableFile&, WritableFile&)>& write, std::string& why) {
    std::unique_ptr<ReadableFile> in = files.OpenForReading(source);
    if (!in) {
        why = source + " cannot be read.";
        return false;
    }
    if (files.FileExists(target)) {
        why = target + " exists already and was not replaced.";
        return false;
    }
    FilePart part(files, target);
    if (!part.made()) {
        why = "no new file can be made in " + FolderOf(target) + ".";
        return false;
    }
    try {
        write(*in, part.out());  // which finishes the file
    } catch (const Uz2Damaged& damage) {
        why = source + " is no whole .uz2 file: " + damage.what() + ".";
    } catch (const UzDamaged& damage) {
        why = source + " is no whole .uz file: " + damage.what() + ".";
    } catch (const FileError& error) {
        why = error.cause() == FileError::Cause::DiskFull
                  ? target + " could not be written in full (the disk may be full)."
                  : source + " could not be read to the end.";
    }
    if (!why.empty()) return false;  // the part goes with it
    const std::string partPath = part.path();
    FileFailure failure = FileFailure::None;
    if (part.PublishNoReplace(failure)) return true;
    why = failure == FileFailure::Exists ? target + " came meanwhile and stays."
                                         : partPath + " could not be renamed to " + target + ".";
    return false;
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

bool DecompressToFolder(FileSystem& files, const std::string& source, const std::string& folder,
                        std::string& why) {
    why.clear();
    const std::string name = FileNameOf(source);
    const bool uzName = IsUzName(name);
    const std::string package = uzName ? PackageNameOfUz(name) : PackageNameOfUz2(name);
    if (!IsUsableAsFileName(package)) {
        why = "the name of " + source + " less " + (uzName ? ".uz" : ".uz2") +
              " cannot be used as a file name.";
        return false;
    }
    return WriteBeside(
        files, source, AsFolder(folder) + package,
        [&](ReadableFile& in, WritableFile& out) {
            // Which format it is, its first bytes tell; then it is read from its start again.
            char head[4] = {};
            const size_t got = ReadFull(in, head, sizeof head);
            if (!in.Seek(0)) throw FileError(FileError::Cause::Generic);
            if (LooksLikeUz(std::string_view(head, got))) {
                const UzContents contents = UzContentsOf(ReadToEnd(in));
                out.Write(contents.bytes.data(), contents.bytes.size());
                out.Finish();
                return;
            }
            Uz2Reader reader(in, true);
            std::vector<char> block(kBlock);
            for (size_t got; (got = reader.Read(block.data(), block.size())) > 0;)
                out.Write(block.data(), got);
            out.Finish();
        },
        why);
}
