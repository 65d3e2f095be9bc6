#include "files/temporary_file.h"

namespace {
// Names tried beside one target before giving up.
constexpr int kNames = 100;
}  // namespace

std::unique_ptr<WritableFile> CreateTemporaryBeside(
    FileSystem& files, const std::string& target, const std::string& extension, std::string& path,
    const std::function<bool(const std::string& path)>& isLeftover) {
    for (int attempt = 0; attempt < kNames; ++attempt) {
        path = target + (attempt == 0 ? "" : "." + std::to_string(attempt)) + extension;
        if (std::unique_ptr<WritableFile> file = files.CreateNew(path)) return file;
        if (!files.FileExists(path)) return nullptr;
        if (isLeftover && isLeftover(path) && files.RemoveFile(path))
            if (std::unique_ptr<WritableFile> file = files.CreateNew(path)) return file;
    }
    return nullptr;
}

std::unique_ptr<WritableFile> CreatePartBeside(FileSystem& files, const std::string& target,
                                               std::string& path) {
    return CreateTemporaryBeside(files, target, kPartExtension, path, [&](const std::string& part) {
        return files.ProbeExclusive(part);
    });
}
