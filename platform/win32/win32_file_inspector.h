#pragma once

#include "platform/file_inspector.h"

// Sizes by GetFileAttributesExA, listings by FindFirstFileA.
class Win32FileInspector : public FileInspector {
  public:
    std::optional<uint64_t> FileSize(const std::string& path) override;
    std::optional<std::vector<std::string>> ListFiles(const std::string& folder) override;
};
