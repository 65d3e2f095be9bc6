#pragma once

#include <optional>
#include <string>

#include "platform/file_system.h"

// The files of a Linux machine, for the command line. The logic speaks Windows paths; here
// drive Z: is the root, as Wine maps it: "Z:\home\me\.ut2004\Cache\cache.ini" is
// /home/me/.ut2004/Cache/cache.ini. A name that is missing as spelled is found without regard to
// letter case, as players' folders hold "Maps" and "maps" alike, and a new file takes the name
// as spelled. A folder's names are read once for that, and then follow this program's changes
// (and are read again when another program changed the folder), so that a lookup costs the
// same whatever the folder holds.
//
// Windows' sharing modes have no POSIX form. Between programs that take them, advisory locks
// (open file description locks, past the end of the file) stand in: every file this service
// opens takes a shared lock, a file being written a lock against moving and removing, and the
// exclusive probe tries to take the first one alone. A program that takes no locks, such as the
// game, is not seen: the probe cannot tell that it has the index open.
//
// The lock bytes, far past the end of any file: the first shared by every open of this service
// and taken alone by a program that shares nothing; the second taken by a writer and by such a
// program, against moving and removing.
constexpr long long kPosixOpenLockByte = 1LL << 62;
constexpr long long kPosixDeleteLockByte = kPosixOpenLockByte + 1;

class PosixFileSystem : public FileSystem {
  public:
    using FileSystem::MoveNoReplace;
    using FileSystem::OpenForReading;
    using FileSystem::RemoveFile;

    // Each file system begins as a command does: the names of folders looked into without
    // regard to case are read anew, once each, and then follow its own changes.
    PosixFileSystem();

    std::unique_ptr<ReadableFile> OpenForReading(const std::string& path,
                                                 FileFailure& why) override;
    bool FileExists(const std::string& path) override;
    bool ProbeExclusive(const std::string& path) override;
    bool HeldAgainstReplacing(const std::string& path) override;
    std::unique_ptr<WritableFile> CreateNew(const std::string& path) override;
    bool MoveNoReplace(const std::string& from, const std::string& to, FileFailure& why) override;
    bool ReplaceWith(const std::string& from, const std::string& to) override;
    ReplaceObstacle ObstacleToReplacing(const std::string& path) override;
    std::string OwnerOf(const std::string& path) override;
    bool RemoveFile(const std::string& path, FileFailure& why) override;
    bool CreateFolder(const std::string& path) override;

    // Where a Windows path of drive Z: stands on this machine, each existing name in its own
    // spelling; none for another drive or a name that holds a slash.
    static std::optional<std::string> HostPath(const std::string& windowsPath);

  protected:
    // The two calls a move that never replaces rests on, by host path, apart so that a test can
    // make them fail as file systems do: 0, or the errno value of the failure.
    virtual int RenameWithoutReplacing(const std::string& from, const std::string& to);
    virtual int HardLink(const std::string& from, const std::string& to);

  private:
    bool CopyAcross(const std::string& from, const std::string& to, FileFailure& why);
    int PublishWithoutReplacing(const std::string& part, const std::string& to);
};

// "/home/me" as "Z:\home\me"; a relative path is taken from the current folder.
std::string WindowsPathOf(const std::string& posixPath);
// A text of Windows paths of drive Z: ("Z:\home\me" in a message) with POSIX paths in their
// place: the drive dropped, every backslash a slash. Names that the logic uses hold none.
std::string PosixPathOf(const std::string& windowsPath);

// A name as a Linux folder lists it, in the program's form: its backslashes, which the
// program's paths would take for separators, as slashes (WindowsPathOf's rule).
std::string ProgramNameOf(std::string hostName);
