#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A file open for reading. Others may read and write it meanwhile.
class ReadableFile {
  public:
    virtual ~ReadableFile() = default;
    // Up to `capacity` bytes; 0 only at the end of the file. Throws FileError (Generic)
    // on a read error.
    virtual size_t Read(char* buffer, size_t capacity) = 0;
    // The file's size, asked of the open file; none when it cannot be told.
    virtual std::optional<uint64_t> Size() { return std::nullopt; }
    // The next Read starts `offset` bytes from the start; false when the file cannot seek.
    virtual bool Seek(uint64_t offset) {
        (void)offset;
        return false;
    }
    // Up to `capacity` bytes from `offset` on, as Read gives them, in one call to the system
    // where it can; none when the file cannot seek there. Where the next Read starts is then
    // unspecified. Throws FileError as Read does.
    virtual std::optional<size_t> ReadAt(uint64_t offset, char* buffer, size_t capacity) {
        if (!Seek(offset)) return std::nullopt;
        return Read(buffer, capacity);
    }
    // The file itself, as its volume knows it: two open files of one identity are one file
    // (a symbolic link to it, a hard link). None when it cannot be told.
    struct Identity {
        uint64_t volume = 0;
        uint64_t file = 0;
        bool operator==(const Identity& other) const {
            return volume == other.volume && file == other.file;
        }
    };
    virtual std::optional<Identity> FileIdentity() { return std::nullopt; }
};

// A file open for writing, written in binary: the bytes land as given.
class WritableFile {
  public:
    virtual ~WritableFile() = default;
    // Throws FileError (DiskFull) when the bytes cannot be written.
    virtual void Write(const char* data, size_t size) = 0;
    // Starts writing what was written out to the disk, without waiting, so that a Finish
    // later waits less; where the system cannot, nothing.
    virtual void StartFlush() {}
    // Writes out what is buffered, to the disk itself, and closes the file. Throws FileError
    // (DiskFull) on failure. A file destroyed without Finish is closed and may be incomplete.
    virtual void Finish() = 0;
};

// Why a move or a removal failed, as far as the system tells.
enum class FileFailure {
    None,
    Exists,         // the target is there already
    Missing,        // the file to move or remove is not there
    FolderMissing,  // the target's folder is not there
    AccessDenied,   // no permission, or the file is read-only
    InUse,          // another program holds the file open
    DiskFull,
    NameTooLong,  // the name or the path is longer than the file system takes
    Other,
};

// The extension of every file this program writes beside its target before moving it into
// place (exports, conversions, installs, the index, copies to another volume): a name no other
// program makes, so that a part that a run cut short left (a crash, the power, a kill) is
// known for this program's own.
constexpr char kPartExtension[] = ".tarnbrook-part";

// What stands against putting a new file in the place of an existing or missing one in one
// step (ReplaceWith), as far as can be told before any work that must end in that replace.
enum class ReplaceObstacle {
    None,
    ReadOnly,        // the file is read-only
    Link,            // a symbolic link (or another reparse point) stands there
    NotAFile,        // a folder or a device stands there
    FolderReadOnly,  // its folder cannot be written: no permission, or a read-only volume
    // Linux only:
    OtherOwner,    // another user owns it, and a new file could not be given back to them
    Immutable,     // marked immutable or append-only (chattr +i, +a)
    MountPoint,    // another file is mounted over it (a bind mount)
    StickyFolder,  // its folder is sticky (as /tmp), and neither it nor the folder is ours
};

// The file operations of the program. Paths are Windows paths with backslashes.
class FileSystem {
  public:
    virtual ~FileSystem() = default;

    // Null when the file is missing or cannot be read.
    std::unique_ptr<ReadableFile> OpenForReading(const std::string& path) {
        FileFailure ignored;
        return OpenForReading(path, ignored);
    }
    // The same; after a failure `why` says why: Missing or FolderMissing when nothing stands
    // there, AccessDenied for a folder, InUse when another program holds the file.
    virtual std::unique_ptr<ReadableFile> OpenForReading(const std::string& path,
                                                         FileFailure& why) = 0;
    // True when a file (not a folder) stands at the path, whether or not it can be opened.
    virtual bool FileExists(const std::string& path) = 0;
    // True when the existing file opens for reading shared with nobody; closed again at once.
    virtual bool ProbeExclusive(const std::string& path) = 0;
    // True when another program holds the existing file so that it cannot be replaced now: it
    // writes it, or it denies its change. A program that only reads it (another copy of this
    // one listing it) does not count: a reader never stops a writer.
    virtual bool HeldAgainstReplacing(const std::string& path) { return !ProbeExclusive(path); }
    // Creates a new file; null when it exists already or cannot be created (folder missing,
    // no permission).
    virtual std::unique_ptr<WritableFile> CreateNew(const std::string& path) = 0;
    // Moves or renames one file, also to another folder or volume. False when `to` exists, its
    // folder is missing, `from` is missing or in use, or a copy to another volume breaks off
    // (a full disk); then `from` and a file that stood at `to` before are as they were, and
    // nothing this move made at `to` is left. Creates no folder and replaces no file. A copy to
    // another volume is written as `to` + kPartExtension and renamed when whole, so that a kill
    // at any moment leaves nothing under the name `to` but the whole file; a part that a run
    // cut short left there, and that no program holds, is removed first.
    bool MoveNoReplace(const std::string& from, const std::string& to) {
        FileFailure ignored;
        return MoveNoReplace(from, to, ignored);
    }
    // The same; after a failure `why` says why.
    virtual bool MoveNoReplace(const std::string& from, const std::string& to,
                               FileFailure& why) = 0;
    // Puts `from` in the place of the existing or missing `to` in one step, the old `to` gone.
    virtual bool ReplaceWith(const std::string& from, const std::string& to) = 0;
    // What would stop ReplaceWith putting a new file at `path`, asked before the work whose
    // record that file is; nothing is written. A missing folder is no obstacle here.
    virtual ReplaceObstacle ObstacleToReplacing(const std::string& path) = 0;
    // The name of the user who owns the file, where the system has owners; empty otherwise.
    virtual std::string OwnerOf(const std::string& path) {
        (void)path;
        return "";
    }
    // False when the file is missing, read-only or in use.
    bool RemoveFile(const std::string& path) {
        FileFailure ignored;
        return RemoveFile(path, ignored);
    }
    // The same; after a failure `why` says why.
    virtual bool RemoveFile(const std::string& path, FileFailure& why) = 0;
    // Makes one folder inside an existing one; false when its parent is missing, something
    // stands at the path already, or it cannot be made.
    virtual bool CreateFolder(const std::string& path) = 0;
};
