#include "tests/model/model_file_system.h"

#include "util/name_folding.h"

#include <locale.h>
#include <clocale>
#include <cwctype>

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/time.h>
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
#include "util/utf.h"

namespace fs = std::filesystem;

namespace {

bool IsSeparator(char c) {
    return c == '\\' || c == '/';
}

// Calls `visit(name, last)` for each name between separators, as views into the path: every
// file call walks one or two paths.
size_t FindSeparator(std::string_view text, size_t from) {
    for (size_t i = from; i < text.size(); ++i)
        if (IsSeparator(text[i])) return i;
    return std::string_view::npos;
}

template <typename Visit>
void ForEachName(std::string_view names, Visit visit) {
    for (size_t start = 0;;) {
        const size_t end = FindSeparator(names, start);
        const bool last = end == std::string_view::npos;
        visit(names.substr(start, last ? std::string_view::npos : end - start), last);
        if (last) return;
        start = end + 1;
    }
}

std::string Folded(std::string_view name) {
    return FoldedName(name);
}

// The folder part of a host path that ends in a name, with its slash.
std::string_view FolderOf(std::string_view host) {
    return host.substr(0, host.rfind('/') + 1);
}

// The folder of a host path that ends in a name, as the folder's own path.
std::string ParentOf(std::string_view host) {
    return std::string(host.substr(0, host.rfind('/')));
}

void MoveMark(std::set<std::string>& marks, const std::string& from, const std::string& to) {
    if (marks.empty()) return;
    auto mark = marks.extract(Folded(from));
    if (!mark) return;
    mark.value() = Folded(to);
    marks.insert(std::move(mark));
}

// A reader that the model can make fail and that tells the model when it closes. Its own
// reads, by position (pread), not the Linux service's: the two are checked against each other.
class ModelReadableFile : public ReadableFile {
  public:
    ModelReadableFile(ModelFileSystem& owner, int fd, std::string key)
        : owner_(owner), fd_(fd), key_(std::move(key)) {}
    ~ModelReadableFile() override {
        ::close(fd_);
        owner_.Closed(ModelFileSystem::Handle::Reader, key_);
    }
    ModelReadableFile(const ModelReadableFile&) = delete;
    ModelReadableFile& operator=(const ModelReadableFile&) = delete;

    size_t Read(char* buffer, size_t capacity) override {
        if (owner_.ShouldFail(ModelFileSystem::Op::Read))
            throw FileError(FileError::Cause::Generic);
        for (;;) {
            const ssize_t got = ::pread(fd_, buffer, capacity, static_cast<off_t>(at_));
            if (got >= 0) {
                at_ += static_cast<uint64_t>(got);
                return static_cast<size_t>(got);
            }
            if (errno != EINTR) throw FileError(FileError::Cause::Generic);
        }
    }
    std::optional<Identity> FileIdentity() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return std::nullopt;
        return Identity{static_cast<uint64_t>(info.st_dev), static_cast<uint64_t>(info.st_ino)};
    }
    std::optional<uint64_t> Size() override {
        struct stat info {};
        if (::fstat(fd_, &info) != 0) return std::nullopt;
        return static_cast<uint64_t>(info.st_size);
    }
    bool Seek(uint64_t offset) override {
        at_ = offset;
        return true;
    }

  private:
    ModelFileSystem& owner_;
    int fd_;
    std::string key_;
    uint64_t at_ = 0;
};

class ModelWritableFile : public WritableFile {
  public:
    ModelWritableFile(ModelFileSystem& owner, int fd, std::string key)
        : owner_(owner), fd_(fd), key_(std::move(key)) {}
    ~ModelWritableFile() override {
        if (fd_ >= 0) Close();
    }

    void Write(const char* data, size_t size) override {
        if (owner_.ShouldFail(ModelFileSystem::Op::Write))
            throw FileError(FileError::Cause::DiskFull);
        while (size > 0) {
            const ssize_t put = ::write(fd_, data, size);
            if (put <= 0) throw FileError(FileError::Cause::DiskFull);
            data += put;
            size -= static_cast<size_t>(put);
        }
    }

    void Finish() override {
        const bool fail = owner_.ShouldFail(ModelFileSystem::Op::Finish);
        if (!Close() || fail) throw FileError(FileError::Cause::DiskFull);
    }

  private:
    bool Close() {
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        owner_.Closed(ModelFileSystem::Handle::Writer, key_);
        return closed;
    }

    ModelFileSystem& owner_;
    int fd_;
    std::string key_;
};

}  // namespace

ModelFileSystem::ModelFileSystem() {
    std::string pattern = (fs::temp_directory_path() / "tarnbrook-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
}

ModelFileSystem::~ModelFileSystem() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

// Names of ASCII alone, most of them, are folded byte by byte as they are read.
size_t ModelFileSystem::FoldedHash::operator()(const std::string& name) const {
    uint64_t hash = 14695981039346656037ull;  // FNV-1a
    const std::string folded = IsAsciiName(name) ? std::string() : Folded(name);
    for (const char c : folded.empty() ? name : folded) {
        hash ^= static_cast<unsigned char>(AsciiLower(c));
        hash *= 1099511628211ull;
    }
    return static_cast<size_t>(hash);
}

bool ModelFileSystem::FoldedEqual::operator()(const std::string& a, const std::string& b) const {
    if (!IsAsciiName(a) || !IsAsciiName(b)) return Folded(a) == Folded(b);
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

std::optional<ModelFileSystem::Resolved> ModelFileSystem::Resolve(std::string_view windowsPath,
                                                                  bool adopt) const {
    static constexpr std::string_view kDrives = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::string_view top;
    std::string_view names;
    if (windowsPath.size() >= 3 && windowsPath[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(windowsPath[0])) && IsSeparator(windowsPath[2])) {
        const int letter = std::toupper(static_cast<unsigned char>(windowsPath[0]));
        top = kDrives.substr(static_cast<size_t>(letter - 'A'), 1);
        names = windowsPath.substr(3);
    } else if (windowsPath.size() >= 2 && IsSeparator(windowsPath[0]) &&
               IsSeparator(windowsPath[1])) {
        names = windowsPath.substr(2);  // "\\server\share...": a server's name, then more
        const size_t server = FindSeparator(names, 0);
        if (server == 0 || server == std::string_view::npos) return std::nullopt;
        top = "UNC";
    } else {
        return std::nullopt;  // relative, also "C:x"
    }
    bool climbs = false;
    ForEachName(names, [&](std::string_view name, bool) { climbs = climbs || name == ".."; });
    if (climbs) return std::nullopt;

    Resolved out;
    out.host.reserve(root_.size() + windowsPath.size() + 4);
    out.host = root_;
    Entry* at = &tree_;
    std::optional<Names::iterator> last;  // the name before, when it exists
    bool first = true;
    const auto step = [&](std::string_view name) {
        if (!first) {
            at = nullptr;  // below a name that does not exist, nothing does
            if (last) {
                std::unique_ptr<Entry>& below = (*last)->second;
                if (!below) below = std::make_unique<Entry>();
                at = below.get();
            }
        }
        first = false;
        last = at ? Find(*at, out.host, name) : std::nullopt;
        if (!last && adopt && at && at->listed)
            last = at->names.emplace(std::string(name), nullptr).first;
        out.folder = at;
        out.known = last;
        out.name = name;
        out.host += '/';
        if (last)
            out.host += (*last)->first;
        else
            out.host += name;
    };
    step(top);
    ForEachName(names, [&](std::string_view name, bool isLast) {
        if (!name.empty() && name != ".")
            step(name);
        else if (isLast)
            out.host += '/';  // a trailing separator names the folder
    });
    return out;
}

std::optional<ModelFileSystem::Names::iterator> ModelFileSystem::Find(Entry& folder,
                                                                      const std::string& hostFolder,
                                                                      std::string_view name) const {
    if (!folder.listed) {
        DIR* dir = ::opendir(hostFolder.c_str());
        // A missing folder is read once it is made; a file has no names below it.
        if (!dir) {
            folder.listed = errno == ENOTDIR;
            return std::nullopt;
        }
        while (const dirent* item = ::readdir(dir)) {
            const std::string_view found = item->d_name;
            if (found != "." && found != "..") folder.names.emplace(std::string(found), nullptr);
        }
        ::closedir(dir);
        folder.listed = true;
    }
    key_.assign(name.data(), name.size());
    const auto it = folder.names.find(key_);
    if (it == folder.names.end()) return std::nullopt;
    return it;
}

void ModelFileSystem::Added(const Resolved& path) {
    if (path.known || !path.folder || !path.folder->listed) return;
    path.folder->names.emplace(std::string(path.name), nullptr);
}

void ModelFileSystem::Moved(const Resolved& from, const Resolved& to) {
    // The name's own node goes over, so that a move allocates nothing; a moved folder keeps
    // the names below it.
    Names::node_type node;
    if (from.known) node = from.folder->names.extract(*from.known);
    if (!to.folder || !to.folder->listed) return;
    key_.assign(to.name.data(), to.name.size());
    if (!node) {
        to.folder->names.erase(key_);
        to.folder->names.emplace(key_, nullptr);
        return;
    }
    node.key() = key_;
    auto placed = to.folder->names.insert(std::move(node));
    if (placed.inserted) return;
    // A replaced file, or the same one spelled otherwise: the new spelling takes its place.
    to.folder->names.erase(placed.position);
    to.folder->names.insert(std::move(placed.node));
}

void ModelFileSystem::Removed(const Resolved& path) {
    if (path.known) path.folder->names.erase(*path.known);
}

std::optional<std::string> ModelFileSystem::HostPath(const std::string& windowsPath) const {
    std::optional<Resolved> resolved = Resolve(windowsPath);
    if (!resolved) return std::nullopt;
    return std::move(resolved->host);
}

std::string ModelFileSystem::Key(const std::string& windowsPath) const {
    const std::optional<Resolved> resolved = Resolve(windowsPath);
    return resolved ? Folded(resolved->host) : std::string();
}

// Marks and handles are few, mostly none: the folded key is made only when there are some.
bool ModelFileSystem::IsMarked(const std::set<std::string>& marks, const std::string& host) const {
    return !marks.empty() && marks.count(Folded(host)) > 0;
}

bool ModelFileSystem::IsOpen(const std::map<std::string, int>& handles,
                             const std::string& host) const {
    return !handles.empty() && handles.count(Folded(host)) > 0;
}

void ModelFileSystem::SetWrittenAgo(const std::string& path, int64_t secondsAgo) {
    const std::optional<std::string> host = HostPath(path);
    if (!host) throw std::logic_error("no such model path: " + path);
    struct timeval times[2]{};
    ::gettimeofday(&times[0], nullptr);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    if (::utimes(host->c_str(), times) != 0) throw std::logic_error("utimes failed: " + path);
}

void ModelFileSystem::PutLink(const std::string& path, const std::string& target) {
    const std::optional<std::string> host = HostPath(path), to = HostPath(target);
    if (!host || !to || ::symlink(to->c_str(), host->c_str()) != 0)
        throw std::logic_error("symlink failed: " + path);
}

void ModelFileSystem::HoldOpen(const std::string& path) {
    heldOpen_.insert(Key(path));
}

void ModelFileSystem::Release(const std::string& path) {
    heldOpen_.erase(Key(path));
}

void ModelFileSystem::MarkReadOnly(const std::string& path) {
    readOnly_.insert(Key(path));
}

void ModelFileSystem::MarkFolderReadOnly(const std::string& folder) {
    readOnlyFolders_.insert(Key(folder));
}

void ModelFileSystem::Closed(Handle kind, const std::string& key) {
    std::map<std::string, int>& handles = kind == Handle::Reader ? readers_ : writers_;
    const auto it = handles.find(key);
    if (it != handles.end() && --it->second == 0) handles.erase(it);
}

void ModelFileSystem::FailCall(Op op, int nth) {
    failAt_[op].insert(calls_[op] + nth);
}

int ModelFileSystem::Calls(Op op) const {
    const auto it = calls_.find(op);
    return it == calls_.end() ? 0 : it->second;
}

void ModelFileSystem::PutOnOtherVolume(const std::string& folder, size_t capacity) {
    std::optional<std::string> host = HostPath(folder);
    if (!host) throw std::invalid_argument("not a mapped path: " + folder);
    while (host->size() > 1 && host->back() == '/') host->pop_back();
    volumes_[Folded(*host)] = Volume{*host, capacity};
}

const ModelFileSystem::Volume* ModelFileSystem::VolumeOf(const std::string& host) const {
    if (volumes_.empty()) return nullptr;
    const std::string key = Folded(host);
    for (const auto& [folder, volume] : volumes_)
        if (key.size() > folder.size() && key.compare(0, folder.size(), folder) == 0 &&
            key[folder.size()] == '/')
            return &volume;
    return nullptr;
}

// As a move across volumes on Windows: a copy refused when the destination exists, then the
// source deleted. A copy that stops where the volume is full, or whose source cannot be
// deleted, is removed again: it is this move's own.
bool ModelFileSystem::CopyAcrossVolume(const Resolved& source, const Resolved& target,
                                       const Volume& volume, FileFailure& why) {
    struct stat info {};
    if (::stat(source.host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        why = FileFailure::Missing;
        return false;
    }
    size_t used = 0;
    std::error_code ignored;
    for (const auto& item : fs::recursive_directory_iterator(volume.host, ignored))
        if (item.is_regular_file(ignored)) used += item.file_size(ignored);
    const size_t room = used < volume.capacity ? volume.capacity - used : 0;
    const int in = ::open(source.host.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        why = FailureOf(errno, source);
        return false;
    }
    const int out = ::open(target.host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        why = errno == EEXIST   ? FileFailure::Exists
              : errno == ENOENT ? FileFailure::FolderMissing
                                : FileFailure::Other;
        ::close(in);
        return false;
    }
    Added(target);
    size_t written = 0;
    bool whole = true;
    char buffer[1 << 16];
    for (;;) {
        const ssize_t got = ::read(in, buffer, sizeof buffer);
        if (got <= 0) {
            whole = got == 0;
            break;
        }
        const size_t fits = std::min(static_cast<size_t>(got), room - written);
        if (fits > 0 && ::write(out, buffer, fits) != static_cast<ssize_t>(fits)) {
            whole = false;
            break;
        }
        written += fits;
        if (fits < static_cast<size_t>(got)) {
            whole = false;  // the volume is full
            break;
        }
    }
    ::close(in);
    const bool closed = ::close(out) == 0;
    if (!whole || !closed || ::unlink(source.host.c_str()) != 0) {
        why = written < static_cast<size_t>(info.st_size) ? FileFailure::DiskFull
                                                          : FileFailure::Other;
        if (::unlink(target.host.c_str()) == 0) Removed(target);
        return false;
    }
    MoveMark(readOnly_, source.host, target.host);
    Removed(source);
    return true;
}

bool ModelFileSystem::ShouldFail(Op op) {
    const int call = ++calls_[op];
    auto it = failAt_.find(op);
    return it != failAt_.end() && it->second.erase(call) > 0;
}

std::unique_ptr<ReadableFile> ModelFileSystem::OpenForReading(const std::string& path,
                                                              FileFailure& why) {
    why = FileFailure::Other;
    if (ShouldFail(Op::OpenForReading)) return nullptr;
    const auto file = Resolve(path);
    if (!file) return nullptr;
    if (IsMarked(heldOpen_, file->host)) {
        why = FileFailure::InUse;
        return nullptr;
    }
    struct stat info {};
    if (::stat(file->host.c_str(), &info) != 0) {
        if (errno == ENAMETOOLONG) {
            why = FileFailure::NameTooLong;
            return nullptr;
        }
        // As CreateFileW tells a missing file from a missing folder on the way to it.
        const std::string folder = file->host.substr(0, file->host.find_last_of('/'));
        why = ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                  ? FileFailure::Missing
                  : FileFailure::FolderMissing;
        return nullptr;
    }
    if (!S_ISREG(info.st_mode)) {
        why = FileFailure::AccessDenied;  // as CreateFileW answers for a folder
        return nullptr;
    }
    const int fd = ::open(file->host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return nullptr;
    why = FileFailure::None;
    std::string key = Folded(file->host);
    ++readers_[key];
    return std::make_unique<ModelReadableFile>(*this, fd, std::move(key));
}

bool ModelFileSystem::FileExists(const std::string& path) {
    const auto file = Resolve(path);
    struct stat info {};
    return file && ::stat(file->host.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool ModelFileSystem::HeldAgainstReplacing(const std::string& path) {
    const auto file = Resolve(path);
    return file && (IsMarked(heldOpen_, file->host) || IsOpen(writers_, file->host));
}

bool ModelFileSystem::ProbeExclusive(const std::string& path) {
    const auto file = Resolve(path);
    if (!file || IsMarked(heldOpen_, file->host) || IsOpen(readers_, file->host) ||
        IsOpen(writers_, file->host))
        return false;
    struct stat info {};
    if (::stat(file->host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
    const int fd = ::open(file->host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

std::unique_ptr<WritableFile> ModelFileSystem::CreateNew(const std::string& path) {
    if (ShouldFail(Op::CreateNew)) return nullptr;
    const auto file = Resolve(path);
    if (!file || IsMarked(readOnlyFolders_, ParentOf(file->host))) return nullptr;
    // A name that exists in any case resolved to its spelling on disk, so O_EXCL refuses it.
    const int fd = ::open(file->host.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    Added(*file);
    changes_.push_back(Change{Op::CreateNew, path, {}});
    std::string key = Folded(file->host);
    ++writers_[key];
    return std::make_unique<ModelWritableFile>(*this, fd, std::move(key));
}

FileFailure ModelFileSystem::FailureOf(int error, const Resolved& source) const {
    struct stat info {};
    switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return FileFailure::Exists;
        case ENOENT:
            // The source, or the target's folder, as MoveFileW tells them apart.
            return ::stat(source.host.c_str(), &info) == 0 ? FileFailure::FolderMissing
                                                           : FileFailure::Missing;
        case EACCES:
        case EPERM:
        case EROFS:
            return FileFailure::AccessDenied;
        case ENOSPC:
            return FileFailure::DiskFull;
        case ENAMETOOLONG:
            return FileFailure::NameTooLong;
        default:
            return FileFailure::Other;
    }
}

bool ModelFileSystem::MoveNoReplace(const std::string& from, const std::string& to,
                                    FileFailure& why) {
    why = FileFailure::Other;
    if (ShouldFail(Op::Move)) return false;
    const auto source = Resolve(from);
    const auto target = Resolve(to);
    if (!source || !target) return false;
    if (IsMarked(heldOpen_, source->host) || IsOpen(writers_, source->host)) {
        why = FileFailure::InUse;
        return false;
    }
    if (const Volume* volume = VolumeOf(target->host); volume && VolumeOf(source->host) != volume) {
        if (!CopyAcrossVolume(*source, *target, *volume, why)) return false;
        why = FileFailure::None;
        changes_.push_back(Change{Op::Move, from, to});
        return true;
    }
    std::string renamed;
    if (target->IsSameAs(*source) && target->host.back() != '/') {
        // The same file named in another case: MoveFileW gives it the new spelling.
        renamed = std::string(FolderOf(source->host)) + std::string(target->name);
        if (renamed == source->host) {
            why = FileFailure::None;
            return true;  // onto itself: nothing to do
        }
    }
    const std::string& destination = renamed.empty() ? target->host : renamed;
    // No stat first: it was a second walk of the path per move, and the rename fails alone
    // for a missing source; like MoveFileW it also moves a folder.
    if (::renameat2(AT_FDCWD, source->host.c_str(), AT_FDCWD, destination.c_str(),
                    RENAME_NOREPLACE) != 0) {
        why = FailureOf(errno, *source);
        return false;
    }
    why = FileFailure::None;
    MoveMark(readOnly_, source->host, destination);
    Moved(*source, *target);
    changes_.push_back(Change{Op::Move, from, to});
    return true;
}

bool ModelFileSystem::ReplaceWith(const std::string& from, const std::string& to) {
    if (ShouldFail(Op::Replace)) return false;
    const auto source = Resolve(from);
    const auto target = Resolve(to);
    if (!source || !target || IsMarked(heldOpen_, source->host) || IsOpen(writers_, source->host) ||
        IsMarked(heldOpen_, target->host) || IsOpen(writers_, target->host) ||
        IsMarked(readOnly_, target->host))
        return false;
    struct stat info {};
    if (::stat(target->host.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
    if (::rename(source->host.c_str(), target->host.c_str()) != 0) return false;
    // MoveFileExA gives the file the name it was given, also over one spelled otherwise.
    std::string destination = target->host;
    if (target->known && destination.back() != '/') {
        destination = std::string(FolderOf(target->host)) + std::string(target->name);
        if (destination != target->host && ::renameat2(AT_FDCWD, target->host.c_str(), AT_FDCWD,
                                                       destination.c_str(), RENAME_NOREPLACE) != 0)
            destination = target->host;
    }
    MoveMark(readOnly_, source->host, destination);
    Moved(*source, *target);
    changes_.push_back(Change{Op::Replace, from, to});
    return true;
}

ReplaceObstacle ModelFileSystem::ObstacleToReplacing(const std::string& path) {
    const auto file = Resolve(path);
    if (!file) return ReplaceObstacle::None;
    struct stat info {};
    if (::lstat(file->host.c_str(), &info) == 0) {
        if (S_ISLNK(info.st_mode)) return ReplaceObstacle::Link;
        if (!S_ISREG(info.st_mode)) return ReplaceObstacle::NotAFile;
        if (IsMarked(readOnly_, file->host)) return ReplaceObstacle::ReadOnly;
    }
    if (IsMarked(readOnlyFolders_, ParentOf(file->host))) return ReplaceObstacle::FolderReadOnly;
    return ReplaceObstacle::None;
}

bool ModelFileSystem::RemoveFile(const std::string& path, FileFailure& why) {
    why = FileFailure::Other;
    if (ShouldFail(Op::Remove)) return false;
    const auto file = Resolve(path);
    if (!file) return false;
    if (IsMarked(heldOpen_, file->host) || IsOpen(writers_, file->host)) {
        why = FileFailure::InUse;
        return false;
    }
    if (IsMarked(readOnly_, file->host)) {
        why = FileFailure::AccessDenied;
        return false;
    }
    // unlink alone refuses a missing file and a folder, as DeleteFileW does.
    if (::unlink(file->host.c_str()) != 0) {
        why = errno == ENOENT   ? FileFailure::Missing
              : errno == EISDIR ? FileFailure::AccessDenied
                                : FailureOf(errno, *file);
        return false;
    }
    why = FileFailure::None;
    Removed(*file);
    changes_.push_back(Change{Op::Remove, path, {}});
    return true;
}

bool ModelFileSystem::CreateFolder(const std::string& path) {
    const auto folder = Resolve(path);
    if (!folder || ::mkdir(folder->host.c_str(), 0777) != 0) return false;
    Made(path);
    return true;
}

void ModelFileSystem::MakeFolder(const std::string& path) {
    const auto folder = Resolve(path);
    if (!folder) throw std::invalid_argument("not a mapped path: " + path);
    fs::create_directories(folder->host);
    Made(path);
}

void ModelFileSystem::PutFile(const std::string& path, const std::string& bytes) {
    const auto file = Resolve(path);
    if (!file) throw std::invalid_argument("not a mapped path: " + path);
    fs::create_directories(fs::path(file->host).parent_path());
    std::ofstream out(file->host, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + file->host);
    Made(path);
}

std::optional<std::string> ModelFileSystem::FileBytes(const std::string& path) const {
    const auto file = Resolve(path);
    if (!file) return std::nullopt;
    std::ifstream in(file->host, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

bool ModelFileSystem::Exists(const std::string& path) const {
    const auto file = Resolve(path);
    return file && fs::exists(file->host);
}

std::vector<std::string> ModelFileSystem::FilesUnder(const std::string& folder) const {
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
