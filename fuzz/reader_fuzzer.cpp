// Any bytes as a cache index: reading never fails, however the reads cut the bytes; the
// rewrite of what was read gives the same bytes, and a rewrite less some entries reads back
// to exactly the others, with the same lines unrecognized.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cache/cache_index_reader.h"
#include "cache/cache_index_writer.h"
#include "cache/cache_paths.h"
#include "cache/index_file_reader.h"
#include "files/line_reader.h"
#include "fuzz/fuzz_check.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/support/memory_file.h"

namespace {

constexpr char kGame[] = "C:\\UT2004\\";

// Just the calls the index writer makes, in memory. The test model would do, but its real
// folder costs a dozen system calls per input: the target ran 13 times slower (850 against
// 11,000 inputs a second), and the reader is what this target is for.
class WriterFiles : public FileSystem {
  public:
    std::map<std::string, std::string> files;

    std::unique_ptr<WritableFile> CreateNew(const std::string& path) override {
        const auto made = files.emplace(path, std::string());
        if (!made.second) return nullptr;
        return std::make_unique<File>(made.first->second);
    }
    bool ReplaceWith(const std::string& from, const std::string& to) override {
        const auto it = files.find(from);
        if (it == files.end()) return false;
        std::string bytes = std::move(it->second);
        files.erase(it);
        files[to] = std::move(bytes);
        return true;
    }
    using FileSystem::MoveNoReplace;
    using FileSystem::RemoveFile;
    bool RemoveFile(const std::string& path, FileFailure& why) override {
        why = FileFailure::Missing;
        return files.erase(path) > 0;
    }
    bool CreateFolder(const std::string&) override { return false; }
    ReplaceObstacle ObstacleToReplacing(const std::string&) override {
        return ReplaceObstacle::None;
    }
    // Not the writer's: each fails as for a missing file.
    using FileSystem::OpenForReading;
    std::unique_ptr<ReadableFile> OpenForReading(const std::string&, FileFailure& why) override {
        why = FileFailure::Missing;
        return nullptr;
    }
    bool FileExists(const std::string&) override { return false; }
    bool ProbeExclusive(const std::string&) override { return false; }
    bool MoveNoReplace(const std::string&, const std::string&, FileFailure& why) override {
        why = FileFailure::Other;
        return false;
    }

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

struct Read {
    CacheTable table;
    IndexKeptLines kept;
    std::vector<std::string> notified;
    std::vector<std::string> reports;
};

Read ReadIndex(std::string_view bytes, size_t piece) {
    MemoryFile file(std::string(bytes), piece);
    ModelAnsiCodePage codePage;
    Read out;
    ReadIndexFile(
        file, codePage, out.table, out.kept,
        [&](int index, const std::string& fileName) {
            if (index != static_cast<int>(out.notified.size())) std::abort();
            out.notified.push_back(fileName);
        },
        [&](const std::string& line) { out.reports.push_back(line); });
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const Read whole = ReadIndex(bytes, bytes.size() + 1);

    // Where the reads cut the bytes must not matter.
    const size_t piece = 1 + (size == 0 ? 0 : data[size / 2] % 13);
    const Read cut = ReadIndex(bytes, piece);
    Check(cut.table.entries() == whole.table.entries());
    Check(cut.reports == whole.reports);
    Check(cut.kept == whole.kept);
    Check(whole.notified.size() == whole.table.entries().size());
    for (size_t i = 0; i < whole.notified.size(); ++i)
        Check(whole.notified[i] == whole.table.entries()[i].fileName);

    WriterFiles files;
    ModelAnsiCodePage codePage;
    if (whole.kept.encoding == IndexEncoding::Unknown) {
        // Never rewritten, and nothing written.
        bool refused = false;
        try {
            WriteCacheIndex(files, codePage, kGame, GameLayout(), whole.table, whole.kept);
        } catch (const IndexEncodingError&) {
            refused = true;
        }
        Check(refused && files.files.empty());
        return 0;
    }
    const WrittenIndex same =
        WriteCacheIndex(files, codePage, kGame, GameLayout(), whole.table, whole.kept);
    Check(files.files.size() == 1);  // the index only, no temporary file left
    Check(files.files.at(IndexPathFor(kGame, GameLayout())) == bytes && same.lines == whole.kept);

    // Some entries out, chosen by the input's own bytes.
    CacheTable less = whole.table;
    IndexKeptLines lines = whole.kept;
    std::vector<int> out;
    for (int i = 0; i < less.count(); ++i)
        if (data[static_cast<size_t>(i) % size] & 1) out.push_back(i);
    less.RemoveEntriesAt(out);
    lines.TakeOutEntries(out);
    const WrittenIndex written = WriteCacheIndex(files, codePage, kGame, GameLayout(), less, lines);
    Check(files.files.size() == 1);

    // Read again, the new file gives the entries left, is what the rewrite says it is, and
    // reports the same lines.
    Read again = ReadIndex(files.files.at(IndexPathFor(kGame, GameLayout())), 1 << 16);
    Check(again.table.entries() == less.entries());
    Check(again.kept == written.lines);
    Check(again.reports == whole.reports);
    return 0;
}
