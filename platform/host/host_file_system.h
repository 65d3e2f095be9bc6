#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

// A file system over a real folder of the host, with Windows paths mapped into it:
// "C:\UT2004\Cache\x.uxx" is <root>/C/UT2004/Cache/x.uxx, "\\server\share\x" is
// <root>/UNC/server/share/x. Both separators split, as on Windows; names keep their case.
// A path that is relative or climbs out with ".." maps to nothing, and every operation on
// it fails. It keeps Windows' rules where the host's differ: a move never replaces and
// creates no folder, a file held open cannot be probed, moved or deleted, a read-only file
// cannot be deleted or replaced. Failures can be injected per operation.
class HostFileSystem : public FileSystem {
  public:
    enum class Op { OpenForReading, Read, CreateNew, Write, Finish, Move, Replace, Remove };

    struct Change {
        Op op;
        std::string path;  // the Windows path the change was made to
        std::string to;    // Move and Replace: the new name
    };

    // A fresh folder under the system's temporary folder, removed on destruction.
    HostFileSystem();
    ~HostFileSystem() override;
    HostFileSystem(const HostFileSystem&) = delete;
    HostFileSystem& operator=(const HostFileSystem&) = delete;

    std::unique_ptr<ReadableFile> OpenForReading(const std::string& path) override;
    bool FileExists(const std::string& path) override;
    bool ProbeExclusive(const std::string& path) override;
    std::unique_ptr<WritableFile> CreateNew(const std::string& path) override;
    bool MoveNoReplace(const std::string& from, const std::string& to) override;
    bool ReplaceWith(const std::string& from, const std::string& to) override;
    bool RemoveFile(const std::string& path) override;

    // Test set-up and inspection, all by Windows path.
    const std::string& root() const { return root_; }
    std::optional<std::string> HostPath(const std::string& windowsPath) const;
    void MakeFolder(const std::string& path);
    void PutFile(const std::string& path, const std::string& bytes);
    std::optional<std::string> FileBytes(const std::string& path) const;
    bool Exists(const std::string& path) const;
    // Every file under a folder, as Windows paths relative to it, sorted.
    std::vector<std::string> FilesUnder(const std::string& folder) const;
    void HoldOpen(const std::string& path) { heldOpen_.insert(Key(path)); }
    void Release(const std::string& path) { heldOpen_.erase(Key(path)); }
    void MarkReadOnly(const std::string& path) { readOnly_.insert(Key(path)); }

    // The n-th call of `op` from now (1 for the next) fails as the real call would.
    void FailCall(Op op, int nth);
    // Calls of each operation since construction.
    int Calls(Op op) const;
    // Successful changes on disk, in order.
    const std::vector<Change>& changes() const { return changes_; }

    // Shared by the file objects it hands out.
    bool ShouldFail(Op op);

  private:
    std::string Key(const std::string& windowsPath) const;

    std::string root_;
    std::set<std::string> heldOpen_;
    std::set<std::string> readOnly_;
    std::map<Op, int> calls_;
    std::map<Op, std::set<int>> failAt_;
    std::vector<Change> changes_;
};
