#pragma once

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file_system.h"

// Bytes in memory, read as a file; in pieces of at most `piece` bytes, so that tests can cut
// lines at every place.
class MemoryFile : public ReadableFile {
  public:
    explicit MemoryFile(std::string bytes, size_t piece = 1 << 20)
        : bytes_(std::move(bytes)), piece_(piece) {}

    size_t Read(char* buffer, size_t capacity) override {
        const size_t n = std::min({capacity, piece_, bytes_.size() - pos_});
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

    std::optional<uint64_t> Size() override { return bytes_.size(); }
    bool Seek(uint64_t offset) override {
        if (offset > bytes_.size()) return false;
        pos_ = static_cast<size_t>(offset);
        return true;
    }

  private:
    std::string bytes_;
    size_t piece_;
    size_t pos_ = 0;
};
