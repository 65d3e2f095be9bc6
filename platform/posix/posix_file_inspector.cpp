#include "platform/posix/posix_file_inspector.h"

#include <dirent.h>
#include <sys/stat.h>

#include "platform/posix/posix_file_system.h"

std::optional<uint64_t> PosixFileInspector::FileSize(const std::string& path) {
    const std::optional<std::string> host = PosixFileSystem::HostPath(path);
    struct stat info {};
    if (!host || ::stat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

FileInspector::Kind PosixFileInspector::KindOf(const std::string& path) {
    const std::optional<std::string> host = PosixFileSystem::HostPath(path);
    struct stat info {};
    if (!host || ::stat(host->c_str(), &info) != 0) return Kind::Nothing;
    return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::File;
}

std::optional<std::vector<std::string>> PosixFileInspector::ListFiles(const std::string& folder) {
    const std::optional<std::string> host = PosixFileSystem::HostPath(folder);
    DIR* dir = host ? ::opendir(host->c_str()) : nullptr;
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        // The folder tells most entries' type itself; a link, or a file system that does not
        // tell, is asked about the file it leads to.
        if (entry->d_type == DT_DIR) continue;
        struct stat info {};
        if (entry->d_type == DT_REG ||
            (::stat((*host + "/" + entry->d_name).c_str(), &info) == 0 && S_ISREG(info.st_mode)))
            names.push_back(ProgramNameOf(entry->d_name));
    }
    ::closedir(dir);
    return names;
}

std::optional<FileInspector::Standing> PosixFileInspector::StandingOf(const std::string& path) {
    const std::optional<std::string> host = PosixFileSystem::HostPath(path);
    struct stat info {};
    if (!host || ::lstat(host->c_str(), &info) != 0) return std::nullopt;
    return Standing{S_ISREG(info.st_mode), static_cast<int64_t>(info.st_mtime)};
}
