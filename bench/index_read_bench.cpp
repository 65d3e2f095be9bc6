// Reading and parsing a 100,000-entry index, against cutting the same bytes into lines: the
// least that any reader has to do.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <stdexcept>
#include <vector>

#include "bench_support.h"
#include "cache/cache_index_reader.h"
#include "cache/index_file_reader.h"
#include "files/line_reader.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/model/model_file_system.h"

namespace {

constexpr int kEntries = 100000;
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";
constexpr size_t kChunk = 64 * 1024;

const std::string& IndexBytes() {
    static const std::string bytes = GenerateIndex(kEntries);
    return bytes;
}

// Each line copied out whole, as a line reader hands it over; the CR stays, as in a split.
size_t SplitLines(const char* p, const char* end, std::string& partial) {
    size_t lines = 0;
    while (p < end) {
        const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
        if (!lf) {
            partial.append(p, end);
            break;
        }
        partial.append(p, lf);
        benchmark::DoNotOptimize(partial.data());
        partial.clear();
        ++lines;
        p = lf + 1;
    }
    return lines;
}

void Finish(benchmark::State& state, size_t entries) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * IndexBytes().size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * (kEntries + 1));  // lines
    state.counters["entries"] = static_cast<double>(entries);
}

void BM_SplitLines_Memory(benchmark::State& state) {
    const std::string& bytes = IndexBytes();
    size_t lines = 0;
    std::string line;
    for (auto _ : state) {
        lines = SplitLines(bytes.data(), bytes.data() + bytes.size(), line);
        benchmark::DoNotOptimize(lines);
    }
    Finish(state, lines - 1);
}

// A second floor: every line kept as a string of its own, the least memory work of a reader
// that holds what it read (the first floor allocates nothing).
void BM_SplitAndKeepLines_Memory(benchmark::State& state) {
    const std::string& bytes = IndexBytes();
    size_t lines = 0;
    for (auto _ : state) {
        std::vector<std::string> kept;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (p < end) {
            const char* lf = static_cast<const char*>(std::memchr(p, '\n', end - p));
            if (!lf) lf = end;
            kept.emplace_back(p, lf);
            p = lf + 1;
        }
        lines = kept.size();
        benchmark::DoNotOptimize(kept.data());
    }
    Finish(state, lines - 1);
}

// The reader as a load runs it, with an entry notification; returns the entry count.
int ReadEntries(ReadableFile& file) {
    LineReader reader(file);
    CacheTable table;
    int notified = 0;
    ReadCacheIndex(
        reader, table, [&](int, const std::string&) { ++notified; }, nullptr);
    benchmark::DoNotOptimize(notified);
    return table.count();
}

void BM_ReadIndex_Memory(benchmark::State& state) {
    const std::string& bytes = IndexBytes();
    int entries = 0;
    for (auto _ : state) {
        ViewFile file(bytes);
        entries = ReadEntries(file);
    }
    if (entries != kEntries) state.SkipWithError("wrong entry count");
    Finish(state, static_cast<size_t>(entries));
}

// The whole file as a load reads it: the mark looked for, each line's text checked, every
// line that is no entry kept. Against the line-level read of the same bytes.
int ReadFileEntries(const std::string& bytes) {
    ViewFile file(bytes);
    ModelAnsiCodePage codePage;
    CacheTable table;
    IndexKeptLines kept;
    int notified = 0;
    ReadIndexFile(
        file, codePage, table, kept, [&](int, const std::string&) { ++notified; }, nullptr);
    benchmark::DoNotOptimize(notified);
    return table.count();
}

void BM_ReadIndexFile_Memory(benchmark::State& state) {
    const std::string& bytes = IndexBytes();
    int entries = 0;
    for (auto _ : state) entries = ReadFileEntries(bytes);
    if (entries != kEntries) state.SkipWithError("wrong entry count");
    Finish(state, static_cast<size_t>(entries));
}

// Every name with a letter outside ASCII ("é" in Windows-1252), each converted to UTF-8 and
// checked to come back the same.
void BM_ReadIndexFileAccented_Memory(benchmark::State& state) {
    static const std::string bytes = [] {
        std::string out = "[Cache]\r\n";
        for (int i = 0; i < kEntries; ++i)
            out += GeneratedKey(i) + "=Caf\xE9-" + GeneratedFileName(i) + "\r\n";
        return out;
    }();
    int entries = 0;
    for (auto _ : state) entries = ReadFileEntries(bytes);
    if (entries != kEntries) state.SkipWithError("wrong entry count");
    Finish(state, static_cast<size_t>(entries));
}

// The index as a real file of the host's temporary folder (in the page cache after the first
// read, like an index the game just wrote).
struct IndexOnDisk {
    ModelFileSystem files;
    std::string hostPath;
    IndexOnDisk() {
        files.PutFile(kIndex, IndexBytes());
        hostPath = *files.HostPath(kIndex);
    }
};

IndexOnDisk& Disk() {
    static IndexOnDisk disk;
    return disk;
}

void BM_SplitLines_File(benchmark::State& state) {
    const std::string& path = Disk().hostPath;
    std::vector<char> buffer(kChunk);
    size_t lines = 0;
    std::string line;
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw std::runtime_error("cannot open " + path);
        lines = 0;
        for (ssize_t got; (got = ::read(fd, buffer.data(), buffer.size())) > 0;)
            lines += SplitLines(buffer.data(), buffer.data() + got, line);
        ::close(fd);
        benchmark::DoNotOptimize(lines);
    }
    Finish(state, lines - 1);
}

void BM_ReadIndex_File(benchmark::State& state) {
    ModelFileSystem& files = Disk().files;
    int entries = 0;
    for (auto _ : state) entries = ReadEntries(*files.OpenForReading(kIndex));
    if (entries != kEntries) state.SkipWithError("wrong entry count");
    Finish(state, static_cast<size_t>(entries));
}

}  // namespace

BENCHMARK(BM_SplitLines_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitAndKeepLines_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIndex_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIndexFile_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIndexFileAccented_Memory)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SplitLines_File)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadIndex_File)->Unit(benchmark::kMillisecond);

static RegisterComparison readMemory("read 100,000 entries from memory", "BM_ReadIndex_Memory",
                                     "BM_SplitLines_Memory", 3.0);
static RegisterComparison readKept("read from memory, against keeping every line",
                                   "BM_ReadIndex_Memory", "BM_SplitAndKeepLines_Memory", 3.0);
static RegisterComparison readWhole("read as a file: mark, text check, kept lines",
                                    "BM_ReadIndexFile_Memory", "BM_ReadIndex_Memory", 1.25);
static RegisterComparison readAccented("read names outside ASCII, against ASCII names",
                                       "BM_ReadIndexFileAccented_Memory", "BM_ReadIndexFile_Memory",
                                       0);
static RegisterComparison readFile("read 100,000 entries from a file", "BM_ReadIndex_File",
                                   "BM_SplitLines_File", 3.0);
