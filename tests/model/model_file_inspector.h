#pragma once

#include "platform/file_inspector.h"
#include "tests/model/model_file_system.h"

// Sizes and listings over the host file system's folder, by the same path mapping.
class ModelFileInspector : public FileInspector {
  public:
    explicit ModelFileInspector(ModelFileSystem& files) : files_(files) {}

    std::optional<uint64_t> FileSize(const std::string& path) override;
    Kind KindOf(const std::string& path) override;
    std::optional<std::vector<std::string>> ListFiles(const std::string& folder) override;
    std::optional<Standing> StandingOf(const std::string& path) override;

  private:
    ModelFileSystem& files_;
};
