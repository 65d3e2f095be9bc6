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
    // What stands at the path itself, a link not followed: whether it is a plain file (no
    // symbolic link, no other reparse point, no folder or device), and when it was last
    // written, in seconds since 1970 (UTC). None when nothing stands there.
    struct Standing {
        bool plainFile = false;
        int64_t writtenAt = 0;
    };
    virtual std::optional<Standing> StandingOf(const std::string& path) = 0;
};
