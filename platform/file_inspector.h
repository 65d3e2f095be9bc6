#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the package report learns about files besides their bytes.
class FileInspector {
  public:
    virtual ~FileInspector() = default;

    // The size of the file, none when no file stands there or it cannot be asked.
    virtual std::optional<uint64_t> FileSize(const std::string& path) = 0;
    // What stands at the path, in one question to the system.
    enum class Kind { Nothing, File, Folder };
    virtual Kind KindOf(const std::string& path) = 0;
    // The names of the files (not folders) directly in the folder, in no set order; none when
    // the folder cannot be listed.
    virtual std::optional<std::vector<std::string>> ListFiles(const std::string& folder) = 0;
};
