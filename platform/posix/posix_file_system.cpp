#include "platform/posix/posix_file_system.h"

#include <cctype>

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <linux/fs.h>
#include <pwd.h>
#include <stdio.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/file_error.h"
#include "platform/posix/fd_readable_file.h"
#include "util/name_folding.h"

namespace {

constexpr off_t kOpenLock = kPosixOpenLockByte;
constexpr off_t kDeleteLock = kPosixDeleteLockByte;

bool Lock(int fd, short type, off_t at) {
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    return ::fcntl(fd, F_OFD_SETLK, &lock) == 0;
}

// True when another open holds a lock on the byte that conflicts with `type`.
bool Locked(const std::string& host, short type, off_t at) {
    const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) return false;
    struct flock lock {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = at;
    lock.l_len = 1;
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

// The mount a path is on (a bind mount of a file over another of the same file system has a
// mount of its own); 0 where the system cannot tell.
uint64_t MountOf(const std::string& host) {
#ifdef STATX_MNT_ID
    struct statx info {};
    if (::statx(AT_FDCWD, host.c_str(), AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &info) == 0 &&
        (info.stx_mask & STATX_MNT_ID) != 0)
        return info.stx_mnt_id;
#else
    (void)host;
#endif
    return 0;
}

bool HeldAgainstChange(const std::string& host) {
    return Locked(host, F_RDLCK, kDeleteLock);
}

bool ReadOnly(const struct stat& info) {
    return (info.st_mode & 0222) == 0;
}

std::string FolderPart(const std::string& host) {
    const size_t slash = host.rfind('/');
    return slash == 0 ? "/" : host.substr(0, slash);
}

FileFailure FailureOf(int error, const std::string& host) {
    switch (error) {
        case EEXIST:
        case ENOTEMPTY:
            return FileFailure::Exists;
        case ENOENT: {
            struct stat info {};
            return ::stat(FolderPart(host).c_str(), &info) == 0 && S_ISDIR(info.st_mode)
                       ? FileFailure::Missing
                       : FileFailure::FolderMissing;
        }
        case ENOTDIR:
            return FileFailure::FolderMissing;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
            return FileFailure::AccessDenied;
        case EBUSY:
        case ETXTBSY:
            return FileFailure::InUse;
        case ENOSPC:
        case EDQUOT:
            return FileFailure::DiskFull;
        case ENAMETOOLONG:
            return FileFailure::NameTooLong;
        default:
            return FileFailure::Other;
    }
}

// The names of the folders in which a name was looked for without regard to letter case,
// each read once and kept in step with this program's own changes, so that a lookup of a
// missing name costs a question about the folder, not a reading of all it holds: a check of
// 20,000 entries whose files are gone read the Cache folder 20,000 times. A folder changed by
// another program (its modification time moved) is read again; one such change that falls
// between two of this program's own in the same folder is seen only by the next command, which
// matters only for a name looked for in another letter case.
class FolderNames {
  public:
    // The name in the folder that equals `name` without regard to letter case, if any.
    // `known` is the folder's state when the caller has just asked for it.
    std::optional<std::string> Find(const std::string& folder, const std::string& name,
                                    const struct stat* known = nullptr) {
        struct stat info {};
        if (known && S_ISDIR(known->st_mode))
            info = *known;
        else if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return std::nullopt;
        std::lock_guard<std::mutex> hold(mutex_);
        Listing& listing = folders_[folder];
        if (!listing.read || !SameState(listing, info)) Read(folder, info, listing);
        const auto it = listing.names.find(FoldedName(name));
        if (it == listing.names.end()) return std::nullopt;
        return it->second;
    }

    // A name of this program's making now stands at `host`, or no longer does.
    void Noted(const std::string& host, bool stands) {
        const size_t slash = host.rfind('/');
        const std::string folder = slash == 0 ? "/" : host.substr(0, slash);
        std::lock_guard<std::mutex> hold(mutex_);
        const auto known = folders_.find(folder);
        if (known == folders_.end() || !known->second.read) return;
        Listing& listing = known->second;
        const std::string name = host.substr(slash + 1);
        std::string folded = FoldedName(name);
        const auto it = listing.names.find(folded);
        if (stands && it == listing.names.end()) {
            listing.names.emplace(std::move(folded), name);
        } else if (stands && it->second != name) {
            Add(listing.others, folded, name);
        } else if (!stands && it != listing.names.end()) {
            // Another spelling of the name, when there is one, takes its place.
            if (it->second == name) {
                const auto other = listing.others.find(folded);
                if (other == listing.others.end()) {
                    listing.names.erase(it);
                } else {
                    it->second = other->second;
                    listing.others.erase(other);
                }
            } else {
                for (auto [at, end] = listing.others.equal_range(folded); at != end; ++at)
                    if (at->second == name) {
                        listing.others.erase(at);
                        break;
                    }
            }
        }
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0) Remember(listing, info);
    }

    void Forget() {
        std::lock_guard<std::mutex> hold(mutex_);
        folders_.clear();
    }

  private:
    struct Listing {
        bool read = false;
        dev_t device = 0;
        ino_t inode = 0;
        struct timespec modified {};
        // By folded name, its first spelling in the folder's own order; further spellings of
        // one name (Linux folders may hold "Maps" and "maps") apart, as they are rare.
        std::unordered_map<std::string, std::string> names;
        std::unordered_multimap<std::string, std::string> others;
    };

    static void Add(std::unordered_multimap<std::string, std::string>& others,
                    const std::string& folded, const std::string& name) {
        for (auto [at, end] = others.equal_range(folded); at != end; ++at)
            if (at->second == name) return;
        others.emplace(folded, name);
    }

    static bool SameState(const Listing& listing, const struct stat& info) {
        return listing.device == info.st_dev && listing.inode == info.st_ino &&
               listing.modified.tv_sec == info.st_mtim.tv_sec &&
               listing.modified.tv_nsec == info.st_mtim.tv_nsec;
    }
    static void Remember(Listing& listing, const struct stat& info) {
        listing.device = info.st_dev;
        listing.inode = info.st_ino;
        listing.modified = info.st_mtim;
    }
    static void Read(const std::string& folder, const struct stat& info, Listing& listing) {
        listing.names.clear();
        listing.others.clear();
        listing.read = false;
        DIR* dir = ::opendir(folder.c_str());
        if (!dir) return;
        while (const dirent* entry = ::readdir(dir)) {
            std::string folded = FoldedName(entry->d_name);
            const auto [it, added] = listing.names.emplace(std::move(folded), entry->d_name);
            if (!added) listing.others.emplace(it->first, entry->d_name);
        }
        ::closedir(dir);
        listing.read = true;
        Remember(listing, info);
    }

    std::mutex mutex_;
    std::unordered_map<std::string, Listing> folders_;
};

FolderNames& Names() {
    static FolderNames names;
    return names;
}

class PosixWritableFile : public WritableFile {
  public:
    explicit PosixWritableFile(int fd) : fd_(fd) {}
    ~PosixWritableFile() override {
        if (fd_ >= 0) ::close(fd_);
    }
    PosixWritableFile(const PosixWritableFile&) = delete;
    PosixWritableFile& operator=(const PosixWritableFile&) = delete;

    void Write(const char* data, size_t size) override {
        while (size > 0) {
            const ssize_t put = ::write(fd_, data, size);
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) throw FileError(FileError::Cause::DiskFull);
            data += put;
            size -= static_cast<size_t>(put);
        }
    }
    void StartFlush() override {
#ifdef SYNC_FILE_RANGE_WRITE
        ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
    }
    void Finish() override {
        const bool flushed = ::fsync(fd_) == 0;
        const bool closed = ::close(fd_) == 0;
        fd_ = -1;
        if (!flushed || !closed) throw FileError(FileError::Cause::DiskFull);
    }

  private:
    int fd_;
};

// Makes the part a copy is written to, beside its target: a part that a run cut short left
// there, and that no program holds (a writer takes its lock against change), goes first.
int CreatePart(const std::string& part, mode_t mode, int& error) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        const int fd = ::open(part.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0) {
            Lock(fd, F_RDLCK, kOpenLock);
            Lock(fd, F_WRLCK, kDeleteLock);
            return fd;
        }
        error = errno;
        struct stat info {};
        if (error != EEXIST || ::lstat(part.c_str(), &info) != 0 || !S_ISREG(info.st_mode) ||
            HeldAgainstChange(part) || ::unlink(part.c_str()) != 0)
            return -1;
    }
    return -1;
}

// Copies the bytes of one open file to another; false, with why, when either fails.
bool CopyBytes(int in, int out, FileFailure& why, const std::string& to) {
    std::vector<char> block(1 << 20);
    for (ssize_t got; (got = ::read(in, block.data(), block.size())) != 0;) {
        if (got < 0) {
            if (errno == EINTR) continue;
            why = FileFailure::Other;
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::write(out, block.data() + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) {
                why = put < 0 && errno != ENOSPC ? FailureOf(errno, to) : FileFailure::DiskFull;
                return false;
            }
            done += put;
        }
    }
    return true;
}

}  // namespace

// Copies a file to another file system: as its part first, put in place without replacing
// when whole, then the source removed. Whatever breaks off, the part goes, and a kill leaves at
// most the part; the target's name holds the whole file or nothing this move made.
bool PosixFileSystem::CopyAcross(const std::string& from, const std::string& to, FileFailure& why) {
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        why = FailureOf(errno, from);
        return false;
    }
    struct stat info {};
    ::fstat(in, &info);
    const std::string part = to + kPartExtension;
    int error = 0;
    const int out = CreatePart(part, info.st_mode & 0777, error);
    if (out < 0) {
        why = FailureOf(error, part);
        ::close(in);
        return false;
    }
    bool ok = CopyBytes(in, out, why, to);
    if (ok && ::fsync(out) != 0) {
        why = FailureOf(errno, to);
        ok = false;
    }
    ok = (::close(out) == 0) && ok;
    ::close(in);
    if (ok) {
        const int published = PublishWithoutReplacing(part, to);
        if (published != 0) {
            why = FailureOf(published, to);
            ok = false;
        }
    }
    if (!ok) {
        ::unlink(part.c_str());
        return false;
    }
    if (::unlink(from.c_str()) != 0) {
        why = FailureOf(errno, from);
        ::unlink(to.c_str());  // the file stays where it was, alone
        return false;
    }
    return true;
}

// Gives the part the target's name without replacing a file there: a rename that refuses to
// replace, else a hard link and the part unlinked; on a file system that has neither, a rename
// once no file of that name is there.
int PosixFileSystem::PublishWithoutReplacing(const std::string& part, const std::string& to) {
    const int renamed = RenameWithoutReplacing(part, to);
    if (renamed != EINVAL && renamed != ENOSYS && renamed != ENOTSUP) return renamed;
    const int linked = HardLink(part, to);
    if (linked == 0) {
        ::unlink(part.c_str());
        return 0;
    }
    if (linked != EPERM && linked != ENOTSUP && linked != ENOSYS && linked != EMLINK &&
        linked != EXDEV)
        return linked;
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) return EEXIST;
    return ::rename(part.c_str(), to.c_str()) == 0 ? 0 : errno;
}

PosixFileSystem::PosixFileSystem() {
    Names().Forget();
}

namespace {

// The names of a path of drive Z:, as spelled; none for another drive or a name with a slash.
std::optional<std::vector<std::string>> NamesOf(const std::string& windowsPath) {
    if (windowsPath.size() < 3 || (windowsPath[0] != 'Z' && windowsPath[0] != 'z') ||
        windowsPath[1] != ':' || windowsPath[2] != '\\')
        return std::nullopt;
    std::vector<std::string> names;
    size_t start = 3;
    for (size_t i = 3; i <= windowsPath.size(); ++i) {
        if (i == windowsPath.size() || windowsPath[i] == '\\') {
            if (i > start) {
                // A slash in a name stands for a Linux name's own backslash (WindowsPathOf):
                // never a folder of its own.
                std::string name = windowsPath.substr(start, i - start);
                std::replace(name.begin(), name.end(), '/', '\\');
                names.push_back(std::move(name));
            }
            start = i + 1;
        }
    }
    return names;
}

// Where the names stand, each existing one in its own spelling. `missingAsSpelled` when the
// caller knows already that the whole path does not stand as spelled.
struct Resolved {
    std::string host;
    bool folderStands = true;  // the last name's folder exists, whether or not the name does
};

Resolved Resolve(const std::vector<std::string>& names, bool missingAsSpelled) {
    if (names.empty()) return {"/"};
    // Most paths stand as spelled: one question. Else the names from the first one missing as
    // spelled (the deepest prefix that stands is before it) are looked for in any case.
    std::vector<size_t> ends;  // where each prefix of the names ends in `host`
    std::string host;
    for (const std::string& name : names) {
        host += "/" + name;
        ends.push_back(host.size());
    }
    struct stat info {};
    size_t standing = names.size();
    if (missingAsSpelled) --standing;
    while (standing > 0 && ::lstat(host.substr(0, ends[standing - 1]).c_str(), &info) != 0)
        --standing;
    if (standing == names.size()) return {host};
    host.resize(standing == 0 ? 0 : ends[standing - 1]);
    Resolved resolved;
    bool walking = true;  // the folders so far exist
    for (size_t i = standing; i < names.size(); ++i) {
        const std::string& name = names[i];
        std::string spelled = name;
        if (i + 1 == names.size()) resolved.folderStands = walking;
        if (walking) {
            const std::string folder = host.empty() ? "/" : host;
            // The folder that stands was just asked about, but for the root.
            const struct stat* known = i == standing && standing > 0 ? &info : nullptr;
            if (i == standing || ::lstat((host + "/" + name).c_str(), &info) != 0) {
                if (const std::optional<std::string> other = Names().Find(folder, name, known))
                    spelled = *other;
                else
                    walking = false;
            }
        }
        host += "/" + spelled;
    }
    resolved.host = std::move(host);
    return resolved;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string host;
    for (const std::string& name : names) host += "/" + name;
    return host.empty() ? "/" : host;
}

}  // namespace

std::optional<std::string> PosixFileSystem::HostPath(const std::string& windowsPath) {
    const std::optional<std::vector<std::string>> names = NamesOf(windowsPath);
    if (!names) return std::nullopt;
    return Resolve(*names, false).host;
}

std::unique_ptr<ReadableFile> PosixFileSystem::OpenForReading(const std::string& path,
                                                              FileFailure& why) {
    why = FileFailure::Other;
    const std::optional<std::vector<std::string>> names = NamesOf(path);
    if (!names) return nullptr;
    // Most files are opened as spelled; only a name missing so is looked for in any case.
    std::string host = Joined(*names);
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT) {
        const Resolved found = Resolve(*names, true);
        if (found.host == host) {
            why = found.folderStands ? FileFailure::Missing : FileFailure::FolderMissing;
            return nullptr;
        }
        host = found.host;
        fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    }
    if (fd < 0) {
        why = FailureOf(errno, host);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = FileFailure::AccessDenied;  // as CreateFileW answers for a folder
        ::close(fd);
        return nullptr;
    }
    if (!Lock(fd, F_RDLCK, kOpenLock)) {
        why = FileFailure::InUse;
        ::close(fd);
        return nullptr;
    }
    why = FileFailure::None;
    return std::make_unique<FdReadableFile>(fd, info);
}

bool PosixFileSystem::FileExists(const std::string& path) {
    const std::optional<std::string> host = HostPath(path);
    struct stat info {};
    return host && ::stat(host->c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool PosixFileSystem::ProbeExclusive(const std::string& path) {
    const std::optional<std::string> host = HostPath(path);
    if (!host) return false;
    const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    // A write lock needs no write access: F_OFD_SETLK checks the open's mode only for the
    // lock's type, so the probe opens for reading and asks whether a write lock would be free.
    bool free = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (free) {
        struct flock lock {};
        lock.l_type = F_WRLCK;
        lock.l_whence = SEEK_SET;
        lock.l_start = kOpenLock;
        lock.l_len = 1;
        free = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type == F_UNLCK;
    }
    ::close(fd);
    return free;
}

bool PosixFileSystem::HeldAgainstReplacing(const std::string& path) {
    // Readers lock only the byte of being open; writers and holders the byte of change too.
    const std::optional<std::string> host = HostPath(path);
    return host && HeldAgainstChange(*host);
}

std::unique_ptr<WritableFile> PosixFileSystem::CreateNew(const std::string& path) {
    const std::optional<std::string> host = HostPath(path);
    if (!host) return nullptr;
    // A name taken in another letter case is taken: the host path is then the existing one.
    const int fd = ::open(host->c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return nullptr;
    Names().Noted(*host, true);
    Lock(fd, F_RDLCK, kOpenLock);
    Lock(fd, F_WRLCK, kDeleteLock);
    return std::make_unique<PosixWritableFile>(fd);
}

namespace {

// Brings the folders' names in line with a move just made; true, as the move succeeded.
bool Moved(const std::string& from, const std::string& to) {
    Names().Noted(from, false);
    Names().Noted(to, true);
    return true;
}

}  // namespace

bool PosixFileSystem::MoveNoReplace(const std::string& from, const std::string& to,
                                    FileFailure& why) {
    why = FileFailure::Other;
    const std::optional<std::string> source = HostPath(from);
    std::optional<std::string> target = HostPath(to);
    if (!source || !target) return false;
    struct stat sourceInfo {
    }, targetInfo{};
    if (::lstat(source->c_str(), &sourceInfo) != 0) {
        why = FailureOf(errno, *source);
        return false;
    }
    if (HeldAgainstChange(*source)) {
        why = FileFailure::InUse;
        return false;
    }
    // The target's name as spelled, in its folder as found: a new spelling of the source's
    // own name renames it; another file of that name in any case stops the move.
    const std::string spelled = FolderPart(*target) + "/" + to.substr(to.rfind('\\') + 1);
    bool respelling = false;
    if (::lstat(target->c_str(), &targetInfo) == 0) {
        const bool same =
            targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino;
        if (!same) {
            why = FileFailure::Exists;
            return false;
        }
        target = spelled;
        respelling = *target == *source;
    }
    // A name to itself: nothing can be replaced, and a file system without the flag would
    // refuse the link.
    if (respelling) {
        if (::rename(source->c_str(), target->c_str()) == 0) {
            why = FileFailure::None;
            return Moved(*source, *target);
        }
        why = FailureOf(errno, *target);
        return false;
    }
    const int renamed = RenameWithoutReplacing(*source, *target);
    if (renamed == 0) {
        why = FileFailure::None;
        return Moved(*source, *target);
    }
    if (renamed == EXDEV) {
        if (!CopyAcross(*source, *target, why)) return false;
        why = FileFailure::None;
        return Moved(*source, *target);
    }
    // ntfs-3g, NFS and the 9p mounts of WSL refuse the flag (EINVAL), older kernels the call:
    // a hard link never replaces either, and where there are none the copy makes its file
    // with O_EXCL.
    if (renamed == EINVAL || renamed == ENOSYS || renamed == ENOTSUP) {
        const int linked = HardLink(*source, *target);
        if (linked == 0) {
            if (::unlink(source->c_str()) == 0) {
                why = FileFailure::None;
                return Moved(*source, *target);
            }
            why = FailureOf(errno, *source);
            ::unlink(target->c_str());  // the file stays under its old name alone
            return false;
        }
        if (linked == EPERM || linked == ENOTSUP || linked == ENOSYS || linked == EMLINK ||
            linked == EXDEV) {
            if (!CopyAcross(*source, *target, why)) return false;
            why = FileFailure::None;
            return Moved(*source, *target);
        }
        why = FailureOf(linked, *target);
        return false;
    }
    why = FailureOf(renamed, *target);
    return false;
}

bool PosixFileSystem::CreateFolder(const std::string& path) {
    // The parent found in any letter case; the new folder takes the name as spelled.
    const std::optional<std::string> host = HostPath(path);
    if (!host) return false;
    const std::string spelled = FolderPart(*host) + "/" + path.substr(path.rfind('\\') + 1);
    struct stat info {};
    if (::lstat(host->c_str(), &info) == 0) return false;  // that name in another case
    if (::mkdir(spelled.c_str(), 0777) != 0) return false;
    Names().Noted(spelled, true);
    return true;
}

int PosixFileSystem::RenameWithoutReplacing(const std::string& from, const std::string& to) {
    return ::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0 ? 0
                                                                                            : errno;
}

int PosixFileSystem::HardLink(const std::string& from, const std::string& to) {
    return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

bool PosixFileSystem::ReplaceWith(const std::string& from, const std::string& to) {
    const std::optional<std::string> source = HostPath(from);
    const std::optional<std::string> target = HostPath(to);
    if (!source || !target) return false;
    struct stat info {};
    if (HeldAgainstChange(*source)) return false;
    if (::lstat(target->c_str(), &info) == 0) {
        // A program that only reads the old one does not stand in the way: its open file stays
        // the old one, and the name goes to the new.
        if (!S_ISREG(info.st_mode) || ReadOnly(info) || HeldAgainstChange(*target)) return false;
        // The new file is the old one's successor: a server's game that runs as another user
        // must still be able to write it. The owner can be given only by root (or to oneself);
        // the group and the mode by the file's owner.
        if (::chown(source->c_str(), info.st_uid, info.st_gid) != 0)
            (void)::chown(source->c_str(), static_cast<uid_t>(-1), info.st_gid);
        if (::chmod(source->c_str(), info.st_mode & 07777) != 0) return false;
    }
    if (::rename(source->c_str(), target->c_str()) != 0) return false;
    // The file takes the name as given, also over one spelled otherwise, as MoveFileEx gives it.
    const std::string spelled = FolderPart(*target) + "/" + to.substr(to.rfind('\\') + 1);
    if (spelled != *target) {
        const int renamed = RenameWithoutReplacing(*target, spelled);
        if (renamed == EINVAL || renamed == ENOSYS || renamed == ENOTSUP) {
            struct stat other {};
            if (HardLink(*target, spelled) == 0)
                ::unlink(target->c_str());
            else if (::lstat(spelled.c_str(), &other) != 0 && errno == ENOENT)
                ::rename(target->c_str(), spelled.c_str());  // no file of that spelling
        }
    }
    Names().Noted(*source, false);
    Names().Noted(*target, ::access(target->c_str(), F_OK) == 0);
    Names().Noted(spelled, ::access(spelled.c_str(), F_OK) == 0);
    // The rename itself reaches the disk with its folder.
    const int folder = ::open(FolderPart(*target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return true;
}

ReplaceObstacle PosixFileSystem::ObstacleToReplacing(const std::string& path) {
    const std::optional<std::string> host = HostPath(path);
    if (!host) return ReplaceObstacle::NotAFile;
    struct stat info {};
    const bool stands = ::lstat(host->c_str(), &info) == 0;
    if (stands) {
        if (S_ISLNK(info.st_mode)) return ReplaceObstacle::Link;
        if (!S_ISREG(info.st_mode)) return ReplaceObstacle::NotAFile;
        if (ReadOnly(info)) return ReplaceObstacle::ReadOnly;
    }
    // The replace makes a part in the folder and renames it there: both need the folder
    // writable, on a volume mounted for writing.
    const std::string folder = FolderPart(*host);
    struct stat place {};
    if (stands && ::stat(folder.c_str(), &place) == 0) {
        // Each of these fails the rename only once the work it records is done.
        if (place.st_dev != info.st_dev || MountOf(*host) != MountOf(folder))
            return ReplaceObstacle::MountPoint;
        const int fd = ::open(host->c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd >= 0) {
            int flags = 0;
            const bool told = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
            ::close(fd);
            if (told && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0)
                return ReplaceObstacle::Immutable;
        }
        const uid_t me = ::geteuid();
        if (me != 0 && (place.st_mode & S_ISVTX) != 0 && info.st_uid != me && place.st_uid != me)
            return ReplaceObstacle::StickyFolder;
        // The new index is this user's; only root gives a file to another. The game that
        // runs as its owner could no longer write it.
        if (me != 0 && info.st_uid != me) return ReplaceObstacle::OtherOwner;
    }
    struct statvfs volume {};
    if (::statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0)
        return ReplaceObstacle::FolderReadOnly;
    if (::access(folder.c_str(), F_OK) == 0 && ::access(folder.c_str(), W_OK | X_OK) != 0)
        return ReplaceObstacle::FolderReadOnly;
    return ReplaceObstacle::None;
}

namespace {

// The name of a user. The static program, which runs on any distribution, holds no name
// service of the C library: it reads the local users' file as that service would.
std::optional<std::string> UserName(uid_t uid) {
#if defined(TARNBROOK_STATIC)
    std::FILE* users = std::fopen("/etc/passwd", "r");
    if (!users) return std::nullopt;
    std::optional<std::string> found;
    char line[1024];
    while (!found && std::fgets(line, sizeof line, users)) {
        // name:password:uid:...
        const std::string text(line);
        const size_t first = text.find(':');
        const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
        if (second == std::string::npos) continue;
        const size_t third = text.find(':', second + 1);
        if (text.substr(second + 1, third - second - 1) == std::to_string(uid))
            found = text.substr(0, first);
    }
    std::fclose(users);
    return found;
#else
    if (const struct passwd* user = ::getpwuid(uid)) return std::string(user->pw_name);
    return std::nullopt;
#endif
}

}  // namespace

std::string PosixFileSystem::OwnerOf(const std::string& path) {
    const std::optional<std::string> host = HostPath(path);
    struct stat info {};
    if (!host || ::lstat(host->c_str(), &info) != 0) return "";
    return UserName(info.st_uid).value_or(std::to_string(info.st_uid));
}

bool PosixFileSystem::RemoveFile(const std::string& path, FileFailure& why) {
    why = FileFailure::Other;
    const std::optional<std::string> host = HostPath(path);
    if (!host) return false;
    struct stat info {};
    if (::lstat(host->c_str(), &info) != 0) {
        why = FailureOf(errno, *host);
        return false;
    }
    if (!S_ISREG(info.st_mode) || ReadOnly(info)) {
        why = FileFailure::AccessDenied;  // DeleteFileW refuses a folder and a read-only file
        return false;
    }
    if (HeldAgainstChange(*host)) {
        why = FileFailure::InUse;
        return false;
    }
    if (::unlink(host->c_str()) != 0) {
        why = FailureOf(errno, *host);
        return false;
    }
    Names().Noted(*host, false);
    why = FileFailure::None;
    return true;
}

std::string WindowsPathOf(const std::string& posixPath) {
    std::string path = posixPath;
    if (path.empty() || path[0] != '/') {
        char here[PATH_MAX];
        if (::getcwd(here, sizeof here)) path = std::string(here) + "/" + path;
    }
    // A backslash is a character of a Linux name, which the program's paths hold as a slash:
    // no Windows name holds one.
    std::string out = "Z:";
    for (char c : path) out += c == '/' ? '\\' : c == '\\' ? '/' : c;
    if (out.size() == 2) out += '\\';
    return out;
}

std::string PosixPathOf(const std::string& windowsPath) {
    std::string out;
    bool inPath = false;
    for (size_t i = 0; i < windowsPath.size(); ++i) {
        const char c = windowsPath[i];
        // A path begins a text, a cell of tab-separated text or a line, or follows a blank, a
        // bracket or a quote: not inside a word such as "XYZ:\".
        const unsigned char before = i == 0 ? ' ' : static_cast<unsigned char>(windowsPath[i - 1]);
        const bool drive =
            (c == 'Z' || c == 'z') && windowsPath.compare(i + 1, 2, ":\\") == 0 &&
            (std::isspace(before) || before == '(' || before == '"' || before == '\'');
        if (drive) {
            ++i;  // the colon; the backslash after it becomes the root's slash
            inPath = true;
            continue;
        }
        // A path runs to the end of its line or cell; the text around it keeps its own
        // backslashes (a package named "DM-x\\y.ut2" is named so).
        if (c == '\n' || c == '\t' || c == '"') inPath = false;
        if (inPath && c == '\\')
            out += '/';
        else if (inPath && c == '/')
            out += '\\';  // a Linux name's own backslash
        else
            out += c;
    }
    return out;
}

std::string ProgramNameOf(std::string hostName) {
    std::replace(hostName.begin(), hostName.end(), '\\', '/');
    return hostName;
}
