#pragma once

#include "platform/file_inspector.h"

// What the package report asks of files, on Linux, by the Windows paths of PosixFileSystem.
class PosixFileInspector : public FileInspector {
  public:
    std::optional<uint64_t> FileSize(const std::string& path) override;
    Kind KindOf(const std::string& path) override;
    std::optional<std::vector<std::string>> ListFiles(const std::string& folder) override;
    std::optional<Standing> StandingOf(const std::string& path) override;
};
