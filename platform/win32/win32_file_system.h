#pragma once

#include "platform/file_system.h"

// The file operations over the wide Win32 file calls; paths are UTF-8, any character.
class Win32FileSystem : public FileSystem {
  public:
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
    bool CreateFolder(const std::string& path) override;
};
