#pragma once

#include "platform/file_inspector.h"

// Sizes by GetFileAttributesExW, listings by FindFirstFileW; names are UTF-8.
class Win32FileInspector : public FileInspector {
  public:
    std::optional<uint64_t> FileSize(const std::string& path) override;
    Kind KindOf(const std::string& path) override;
    std::optional<std::vector<std::string>> ListFiles(const std::string& folder) override;
    std::optional<Standing> StandingOf(const std::string& path) override;
};
