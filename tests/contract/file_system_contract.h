#pragma once

// The contract of FileSystem as a table of cases, run against the test model by the unit
// tests and against the Win32 calls under Wine, so that both are held to the same rules.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

// What a case needs besides the file system under test: set-up and inspection by other means
// than the interface, and where a failed check goes. Each side implements it over its own
// calls. Paths are Windows paths.
class ContractSide {
  public:
    virtual ~ContractSide() = default;
    virtual void MakeFolder(const std::string& path) = 0;
    // Creates or overwrites the file; its folder exists.
    virtual void PutFile(const std::string& path, const std::string& bytes) = 0;
    virtual std::optional<std::string> FileBytes(const std::string& path) = 0;
    // Every file under the folder, relative to it, spelled as on disk, sorted.
    virtual std::vector<std::string> FilesUnder(const std::string& folder) = 0;
    // Another program opens the file sharing nothing, until Release.
    virtual void HoldOpen(const std::string& path) = 0;
    virtual void Release(const std::string& path) = 0;
    virtual void MarkReadOnly(const std::string& path) = 0;
    // Makes the existing folder another volume that holds `capacity` bytes of files; false
    // when this side cannot, and then the case checks nothing of it.
    virtual bool MakeSmallVolume(const std::string& folder, size_t capacity) = 0;
    virtual void Fail(const char* file, int line, const std::string& what) = 0;
};

struct FileSystemCase {
    const char* name;  // an identifier, as test names need
    // `scratch` is an empty folder of the case's own, without a trailing separator.
    void (*run)(FileSystem& files, const std::string& scratch, ContractSide& side);
    // How Wine departs from Windows here, or null; Windows' behaviour is what the case checks.
    const char* wineDiffers;
};

const std::vector<FileSystemCase>& FileSystemCases();
