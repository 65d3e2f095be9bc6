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
        struct stat info {};
        const std::string path = *host + "/" + entry->d_name;
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            names.push_back(entry->d_name);
    }
    ::closedir(dir);
    return names;
}

bool PosixFileInspector::SameFile(const std::string& a, const std::string& b) {
    const std::optional<std::string> first = PosixFileSystem::HostPath(a);
    const std::optional<std::string> second = PosixFileSystem::HostPath(b);
    struct stat one {
    }, other{};
    return first && second && ::stat(first->c_str(), &one) == 0 &&
           ::stat(second->c_str(), &other) == 0 && one.st_dev == other.st_dev &&
           one.st_ino == other.st_ino;
}
