#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

// A file system over a real folder of the host, with Windows paths mapped into it:
// "C:\UT2004\Cache\x.uxx" is <root>/C/UT2004/Cache/x.uxx, "\\server\share\x" is
// <root>/UNC/server/share/x. Both separators split, as on Windows. A path that is relative or
// climbs out with ".." maps to nothing, and every operation on it fails.
//
// Names are compared as Windows compares them, letters without case (ASCII and the rest of
// Unicode, by the simple mapping to capitals that NTFS keeps), and keep the case
// they were made with: "c:\ut2004\cache\CACHE.INI" names the file made as
// "C:\UT2004\Cache\cache.ini", and the test helpers follow the same rule. It keeps Windows'
// rules where the host's differ: a move never replaces and creates no folder, a file held open
// by another program cannot be opened, probed, moved, replaced or deleted, a file this class
// has open for writing cannot be probed, moved, replaced or deleted, one open for reading
// cannot be probed, and a read-only file cannot be deleted or replaced (the mark moves with
// it). Failures can be injected per operation, and a folder can stand for another volume that
// fills up.
class ModelFileSystem : public FileSystem {
  public:
    enum class Op { OpenForReading, Read, CreateNew, Write, Finish, Move, Replace, Remove };

    struct Change {
        Op op;
        std::string path;  // the Windows path the change was made to
        std::string to;    // Move and Replace: the new name
    };

    // A fresh folder under the system's temporary folder, removed on destruction.
    ModelFileSystem();
    ~ModelFileSystem() override;
    ModelFileSystem(const ModelFileSystem&) = delete;
    ModelFileSystem& operator=(const ModelFileSystem&) = delete;

    using FileSystem::OpenForReading;
    std::unique_ptr<ReadableFile> OpenForReading(const std::string& path,
                                                 FileFailure& why) override;
    bool FileExists(const std::string& path) override;
    bool ProbeExclusive(const std::string& path) override;
    bool HeldAgainstReplacing(const std::string& path) override;
    std::unique_ptr<WritableFile> CreateNew(const std::string& path) override;
    using FileSystem::MoveNoReplace;
    using FileSystem::RemoveFile;
    bool MoveNoReplace(const std::string& from, const std::string& to, FileFailure& why) override;
    bool ReplaceWith(const std::string& from, const std::string& to) override;
    ReplaceObstacle ObstacleToReplacing(const std::string& path) override;
    bool RemoveFile(const std::string& path, FileFailure& why) override;

    // Test set-up and inspection, all by Windows path in any letter case.
    const std::string& root() const { return root_; }
    // Where the path stands on the host: the existing part in its case on disk, the rest as
    // given. Files made under root() by other means must be made there, as this class sees
    // each folder's names once and then follows its own changes.
    std::optional<std::string> HostPath(const std::string& windowsPath) const;
    bool CreateFolder(const std::string& path) override;
    void MakeFolder(const std::string& path);
    // Creates or overwrites the file and the folders it needs; an existing file keeps its name.
    void PutFile(const std::string& path, const std::string& bytes);
    std::optional<std::string> FileBytes(const std::string& path) const;
    bool Exists(const std::string& path) const;
    // Every file under a folder, as Windows paths relative to it in their case on disk, sorted.
    std::vector<std::string> FilesUnder(const std::string& folder) const;
    // Another program opens the file sharing nothing, until Release.
    void HoldOpen(const std::string& path);
    // The file was last written `secondsAgo` seconds ago, as another program left it.
    void SetWrittenAgo(const std::string& path, int64_t secondsAgo);
    // A symbolic link at `path` to the file at `target`, as some servers set up.
    void PutLink(const std::string& path, const std::string& target);
    void Release(const std::string& path);
    void MarkReadOnly(const std::string& path);
    // No file can be made in the folder, as with no permission or on a read-only volume.
    void MarkFolderReadOnly(const std::string& folder);

    // The n-th call of `op` from now (1 for the next) fails as the real call would.
    void FailCall(Op op, int nth);
    // The folder and what is below it become another volume that holds `capacity` bytes of
    // files; called again, it holds that much. A move into it from outside is then a copy, as
    // Windows moves across volumes: a file that fits lands, the source gone; a larger one
    // breaks off where the volume is full and the move fails, the source in place and the
    // partial copy removed again, as the Win32 service removes the copy it began.
    void PutOnOtherVolume(const std::string& folder, size_t capacity);
    // Calls of each operation since construction.
    int Calls(Op op) const;
    // Successful changes on disk, in order.
    const std::vector<Change>& changes() const { return changes_; }

    // Shared by the file objects it hands out.
    bool ShouldFail(Op op);
    enum class Handle { Reader, Writer };
    void Closed(Handle kind, const std::string& key);

  private:
    // The names under the root as this class last saw them. A folder's names are read from
    // disk on first use and then follow this class's changes, so that a lookup costs no system
    // call. They only give the spelling: whether a file exists is always asked of the disk.
    struct Entry;
    struct FoldedHash {
        // Not noexcept: libstdc++ then keeps each hash in its node, which spares a name
        // comparison per node passed in a lookup.
        size_t operator()(const std::string& name) const;
    };
    struct FoldedEqual {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    // By name as on disk, compared as Windows compares; a folder's entry is made once a path
    // goes below it.
    using Names = std::unordered_map<std::string, std::unique_ptr<Entry>, FoldedHash, FoldedEqual>;
    struct Entry {
        bool listed = false;
        Names names;
    };
    // A Windows path resolved against the names on disk.
    // The place of the last name is valid until the next change to the record.
    struct Resolved {
        std::string host;
        Entry* folder = nullptr;               // the last name's folder, when it exists
        std::optional<Names::iterator> known;  // the last name's place, when it exists
        std::string_view name;                 // the last name as given
        bool IsSameAs(const Resolved& other) const {
            return known && other.known && &**known == &**other.known;
        }
    };

    // With `adopt`, names missing from the record are taken as made with the given spelling.
    std::optional<Resolved> Resolve(std::string_view windowsPath, bool adopt = false) const;
    std::optional<Names::iterator> Find(Entry& folder, const std::string& hostFolder,
                                        std::string_view name) const;
    std::string Key(const std::string& windowsPath) const;
    // Each brings the record in line with a change just made on disk.
    void Made(std::string_view windowsPath) { Resolve(windowsPath, true); }
    void Added(const Resolved& path);
    void Moved(const Resolved& from, const Resolved& to);
    void Removed(const Resolved& path);
    bool IsMarked(const std::set<std::string>& marks, const std::string& host) const;
    struct Volume {
        std::string host;  // its folder
        size_t capacity;
    };
    // The other volume the host path lies on, if it lies on one.
    const Volume* VolumeOf(const std::string& host) const;
    bool CopyAcrossVolume(const Resolved& source, const Resolved& target, const Volume& volume,
                          FileFailure& why);
    // Why a rename or unlink of the source failed with `error`, as Windows would say it.
    FileFailure FailureOf(int error, const Resolved& source) const;
    bool IsOpen(const std::map<std::string, int>& handles, const std::string& host) const;

    std::string root_;
    mutable Entry tree_;
    mutable std::string key_;         // a lookup's name, kept to spare an allocation per lookup
    std::set<std::string> heldOpen_;  // by folded host path, as every mark and handle
    std::set<std::string> readOnly_;
    std::set<std::string> readOnlyFolders_;
    std::map<std::string, int> readers_;
    std::map<std::string, int> writers_;
    std::map<Op, int> calls_;
    std::map<Op, std::set<int>> failAt_;
    std::map<std::string, Volume> volumes_;  // by folded host path of the folder
    std::vector<Change> changes_;
};
