#include "tests/model/model_file_inspector.h"

#include <sys/stat.h>

#include <filesystem>

namespace fs = std::filesystem;

std::optional<uint64_t> ModelFileInspector::FileSize(const std::string& path) {
    const std::optional<std::string> host = files_.HostPath(path);
    struct stat info {};
    if (!host || ::stat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return static_cast<uint64_t>(info.st_size);
}

FileInspector::Kind ModelFileInspector::KindOf(const std::string& path) {
    const std::optional<std::string> host = files_.HostPath(path);
    struct stat info {};
    if (!host || ::stat(host->c_str(), &info) != 0) return Kind::Nothing;
    return S_ISDIR(info.st_mode) ? Kind::Folder : Kind::File;
}

std::optional<std::vector<std::string>> ModelFileInspector::ListFiles(const std::string& folder) {
    const std::optional<std::string> host = files_.HostPath(folder);
    std::error_code error;
    if (!host || !fs::is_directory(*host, error)) return std::nullopt;
    std::vector<std::string> names;
    for (const auto& item : fs::directory_iterator(*host, error))
        if (item.is_regular_file(error)) names.push_back(item.path().filename().string());
    if (error) return std::nullopt;
    return names;
}

std::optional<FileInspector::Standing> ModelFileInspector::StandingOf(const std::string& path) {
    const std::optional<std::string> host = files_.HostPath(path);
    struct stat info {};
    if (!host || ::lstat(host->c_str(), &info) != 0) return std::nullopt;
    return Standing{S_ISREG(info.st_mode), static_cast<int64_t>(info.st_mtime)};
}
