#pragma once

#include "platform/file_inspector.h"
#include "platform/host/host_file_system.h"

// Sizes and listings over the host file system's folder, by the same path mapping.
class HostFileInspector : public FileInspector {
  public:
    explicit HostFileInspector(HostFileSystem& files) : files_(files) {}

    std::optional<uint64_t> FileSize(const std::string& path) override;
    Kind KindOf(const std::string& path) override;
    std::optional<std::vector<std::string>> ListFiles(const std::string& folder) override;

  private:
    HostFileSystem& files_;
};
