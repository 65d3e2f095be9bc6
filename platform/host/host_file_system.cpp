#include "platform/host/host_file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>

#include "platform/file_error.h"

namespace fs = std::filesystem;

namespace {

// Views into the path, not copies: every file call maps one or two paths.
std::vector<std::string_view> SplitPath(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i < path.size(); ++i) {
        if (path[i] == '\\' || path[i] == '/') {
            parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(path.substr(start));
    return parts;
}

class HostReadableFile : public ReadableFile {
  public:
    HostReadableFile(HostFileSystem& owner, int fd) : owner_(owner), fd_(fd) {}
    ~HostReadableFile() override { ::close(fd_); }

    size_t Read(char* buffer, size_t capacity) override {
        if (owner_.ShouldFail(HostFileSystem::Op::Read)) throw FileError(FileError::Cause::Generic);
        const ssize_t got = ::read(fd_, buffer, capacity);
        if (got < 0) throw FileError(FileError::Cause::Generic);
        return static_cast<size_t>(got);
    }

  private:
    HostFileSystem& owner_;
    int fd_;
};

class HostWritableFile : public WritableFile {
  public:
    HostWritableFile(HostFileSystem& owner, int fd) : owner_(owner), fd_(fd) {}
    ~HostWritableFile() override {
        if (fd_ >= 0) ::close(fd_);
    }

    void Write(const char* data, size_t size) override {
        if (owner_.ShouldFail(HostFileSystem::Op::Write))
            throw FileError(FileError::Cause::DiskFull);
        while (size > 0) {
            const ssize_t put = ::write(fd_, data, size);
            if (put <= 0) throw FileError(FileError::Cause::DiskFull);
            data += put;
            size -= static_cast<size_t>(put);
        }
    }

    void Finish() override {
        const bool fail = owner_.ShouldFail(HostFileSystem::Op::Finish);
        const int fd = fd_;
        fd_ = -1;
        if (fail || ::close(fd) != 0) throw FileError(FileError::Cause::DiskFull);
    }

  private:
    HostFileSystem& owner_;
    int fd_;
};

}  // namespace

HostFileSystem::HostFileSystem() {
    std::string pattern = (fs::temp_directory_path() / "tarnbrook-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

HostFileSystem::~HostFileSystem() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

std::optional<std::string> HostFileSystem::HostPath(const std::string& windowsPath) const {
    const std::vector<std::string_view> parts = SplitPath(windowsPath);
    std::string out;
    out.reserve(root_.size() + windowsPath.size() + 4);
    out = root_;
    size_t first = 0;
    if (windowsPath.size() >= 2 && windowsPath[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(windowsPath[0]))) {
        if (parts.size() < 2 || parts[0].size() != 2) return std::nullopt;  // "C:x" is relative
        out += "/";
        out += static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0])));
        first = 1;
    } else if (parts.size() >= 4 && parts[0].empty() && parts[1].empty() && !parts[2].empty()) {
        out += "/UNC";
        first = 2;
    } else {
        return std::nullopt;
    }
    for (size_t i = first; i < parts.size(); ++i) {
        const std::string_view part = parts[i];
        if (part == "..") return std::nullopt;
        if (part.empty() || part == ".") {
            if (i + 1 == parts.size()) out += "/";  // a trailing separator names the folder
            continue;
        }
        out += '/';
        out += part;
    }
    return out;
}

std::string HostFileSystem::Key(const std::string& windowsPath) const {
    return HostPath(windowsPath).value_or(std::string());
}

void HostFileSystem::FailCall(Op op, int nth) {
    failAt_[op].insert(calls_[op] + nth);
}

int HostFileSystem::Calls(Op op) const {
    const auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
}

bool HostFileSystem::ShouldFail(Op op) {
    const int call = ++calls_[op];
    auto it = failAt_.find(op);
    return it != failAt_.end() && it->second.erase(call) > 0;
}

std::unique_ptr<ReadableFile> HostFileSystem::OpenForReading(const std::string& path) {
    if (ShouldFail(Op::OpenForReading)) return nullptr;
    const auto host = HostPath(path);
    if (!host) return nullptr;
    struct stat info {};
    if (::stat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
    const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    return std::make_unique<HostReadableFile>(*this, fd);
}

bool HostFileSystem::FileExists(const std::string& path) {
    const auto host = HostPath(path);
    struct stat info {};
    return host && ::stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool HostFileSystem::ProbeExclusive(const std::string& path) {
    const auto host = HostPath(path);
    if (!host || heldOpen_.count(*host)) return false;
    struct stat info {};
    if (::stat(host->c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::unique_ptr<WritableFile> HostFileSystem::CreateNew(const std::string& path) {
    if (ShouldFail(Op::CreateNew)) return nullptr;
    const auto host = HostPath(path);
    if (!host) return nullptr;
    const int fd = ::open(host->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    changes_.push_back(Change{Op::CreateNew, path, {}});
    return std::make_unique<HostWritableFile>(*this, fd);
}

bool HostFileSystem::MoveNoReplace(const std::string& from, const std::string& to) {
    if (ShouldFail(Op::Move)) return false;
    const auto hostFrom = HostPath(from);
    const auto hostTo = HostPath(to);
    if (!hostFrom || !hostTo || heldOpen_.count(*hostFrom)) return false;
    // No stat first: it was a second walk of the path per move, and the rename fails alone
    // for a missing source; like MoveFileA it also moves a folder.
    if (::renameat2(AT_FDCWD, hostFrom->c_str(), AT_FDCWD, hostTo->c_str(), RENAME_NOREPLACE) != 0)
        return false;
    changes_.push_back(Change{Op::Move, from, to});
    return true;
}

bool HostFileSystem::ReplaceWith(const std::string& from, const std::string& to) {
    if (ShouldFail(Op::Replace)) return false;
    const auto hostFrom = HostPath(from);
    const auto hostTo = HostPath(to);
    if (!hostFrom || !hostTo || heldOpen_.count(*hostFrom) || heldOpen_.count(*hostTo) ||
        readOnly_.count(*hostTo))
        return false;
    struct stat info {};
    if (::stat(hostTo->c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    if (::rename(hostFrom->c_str(), hostTo->c_str()) != 0) return false;
    changes_.push_back(Change{Op::Replace, from, to});
    return true;
}

bool HostFileSystem::RemoveFile(const std::string& path) {
    if (ShouldFail(Op::Remove)) return false;
    const auto host = HostPath(path);
    if (!host || heldOpen_.count(*host) || readOnly_.count(*host)) return false;
    // unlink alone refuses a missing file and a folder, as DeleteFileA does.
    if (::unlink(host->c_str()) != 0) return false;
    changes_.push_back(Change{Op::Remove, path, {}});
    return true;
}

void HostFileSystem::MakeFolder(const std::string& path) {
    const auto host = HostPath(path);
    if (!host) throw std::invalid_argument("not a mapped path: " + path);
    fs::create_directories(*host);
}

void HostFileSystem::PutFile(const std::string& path, const std::string& bytes) {
    const auto host = HostPath(path);
    if (!host) throw std::invalid_argument("not a mapped path: " + path);
    fs::create_directories(fs::path(*host).parent_path());
    std::ofstream out(*host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + *host);
}

std::optional<std::string> HostFileSystem::FileBytes(const std::string& path) const {
    const auto host = HostPath(path);
    if (!host) return std::nullopt;
    std::ifstream in(*host, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool HostFileSystem::Exists(const std::string& path) const {
    const auto host = HostPath(path);
    return host && fs::exists(*host);
}

std::vector<std::string> HostFileSystem::FilesUnder(const std::string& folder) const {
    std::vector<std::string> out;
    const auto host = HostPath(folder);
    if (!host || !fs::exists(*host)) return out;
    for (const auto& item : fs::recursive_directory_iterator(*host)) {
        if (!item.is_regular_file()) continue;
        std::string relative = fs::relative(item.path(), *host).string();
        std::replace(relative.begin(), relative.end(), '/', '\\');
        out.push_back(relative);
    }
    std::sort(out.begin(), out.end());
    return out;
}
