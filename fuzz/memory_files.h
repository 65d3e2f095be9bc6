#pragma once

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/memory_file.h"

// Just enough of a file system in memory for the index writer: create, replace, remove.
class MemoryFileSystem : public FileSystem {
  public:
    std::map<std::string, std::string> files;

    std::unique_ptr<ReadableFile> OpenForReading(const std::string& path) override {
        const auto it = files.find(path);
        if (it == files.end()) return nullptr;
        return std::make_unique<MemoryFile>(it->second, 1 << 16);
    }
    bool FileExists(const std::string& path) override { return files.count(path) > 0; }
    bool ProbeExclusive(const std::string& path) override { return files.count(path) > 0; }
    std::unique_ptr<WritableFile> CreateNew(const std::string& path) override {
        if (!files.emplace(path, std::string()).second) return nullptr;
        return std::make_unique<File>(files[path]);
    }
    bool MoveNoReplace(const std::string& from, const std::string& to) override {
        if (!files.count(from) || files.count(to)) return false;
        files[to] = std::move(files[from]);
        files.erase(from);
        return true;
    }
    bool ReplaceWith(const std::string& from, const std::string& to) override {
        if (!files.count(from)) return false;
        files[to] = std::move(files[from]);
        files.erase(from);
        return true;
    }
    bool RemoveFile(const std::string& path) override { return files.erase(path) > 0; }

  private:
    class File : public WritableFile {
      public:
        explicit File(std::string& bytes) : bytes_(bytes) {}
        void Write(const char* data, size_t size) override { bytes_.append(data, size); }
        void Finish() override {}

      private:
        std::string& bytes_;
    };
};
