#pragma once

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

// A generated cache index of `entries` lines under "[Cache]", CR LF line ends: keys of a
// 32-digit GUID and a generation count ("GUID-N") and unique file names of every kind, as a
// game's cache holds them.
std::string GenerateIndex(int entries);

// The key and file name of entry i of GenerateIndex.
std::string GeneratedKey(int i);
std::string GeneratedFileName(int i);

// Bytes as packages compress, about half their size: stretches of random bytes between runs
// of repeated records; the same for the same seed.
std::string PackageLikeBytes(size_t size, unsigned seed = 2004);

// Bytes in memory read in the chunks the reader asks for, without a copy of its own:
// MemoryFile takes a copy, which would put a copy of the whole index in every timed read.
class ViewFile : public ReadableFile {
  public:
    explicit ViewFile(std::string_view bytes) : bytes_(bytes) {}
    size_t Read(char* buffer, size_t capacity) override {
        const size_t n = std::min(capacity, bytes_.size() - pos_);
        std::memcpy(buffer, bytes_.data() + pos_, n);
        pos_ += n;
        return n;
    }

  private:
    std::string_view bytes_;
    size_t pos_ = 0;
};

// Two benchmarks measured side by side and the largest ratio of their times we accept. The
// ratio is of time per unit: `scale` is the subject's units per baseline unit (1 when both do
// the same work; 10 for 100,000 rows against 10,000). A goal of 0 shows the ratio only.
struct Comparison {
    const char* what;
    std::string subject;
    std::string baseline;
    double goal;
    double scale;
};

// Comparisons register themselves from the benchmark files; main prints them at the end.
std::vector<Comparison>& Comparisons();
struct RegisterComparison {
    RegisterComparison(const char* what, std::string subject, std::string baseline, double goal,
                       double scale = 1.0) {
        Comparisons().push_back(
            Comparison{what, std::move(subject), std::move(baseline), goal, scale});
    }
};

// Creates (empty) or removes files by host path with bare system calls; throws on failure.
void CreateEmptyFiles(const std::vector<std::string>& hostPaths);
void RemoveFiles(const std::vector<std::string>& hostPaths);
// Reads a file whole by its host path into `into`, which is large enough; its size. Throws when
// it cannot be opened.
size_t ReadWhole(const std::string& path, std::vector<char>& into);
