// Writing a 100,000-entry index through the host file system, against one buffered write of
// the same bytes into the same folder.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "bench_support.h"
#include "cache/cache_index_reader.h"
#include "cache/cache_index_writer.h"
#include "cache/cache_paths.h"
#include "cache/index_fingerprint.h"
#include "platform/host/host_ansi_code_page.h"
#include "platform/host/host_file_system.h"
#include "platform/line_reader.h"

namespace {

constexpr int kEntries = 100000;
constexpr char kGame[] = "C:\\UT2004\\";

struct WriteSetup {
    HostFileSystem files;
    HostAnsiCodePage codePage;
    CacheTable table;
    std::string bytes = GenerateIndex(kEntries);
    WriteSetup() {
        files.MakeFolder("C:\\UT2004\\Cache");
        ViewFile file(bytes);
        LineReader reader(file);
        ReadCacheIndex(reader, table, nullptr, nullptr);
    }
};

WriteSetup& Setup() {
    static WriteSetup setup;
    return setup;
}

void Finish(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Setup().bytes.size()));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

void BM_BufferedWrite(benchmark::State& state) {
    WriteSetup& setup = Setup();
    const std::string path = *setup.files.HostPath("C:\\UT2004\\Cache\\plain.ini");
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, setup.bytes.data(), setup.bytes.size()) !=
                          static_cast<ssize_t>(setup.bytes.size()))
            throw std::runtime_error("cannot write " + path);
        ::close(fd);
    }
    Finish(state);
}

// The least a writer pays that never leaves a cut index behind: the same single write into a
// new file, then that file put in the old one's place.
void BM_BufferedWriteAndReplace(benchmark::State& state) {
    WriteSetup& setup = Setup();
    const std::string temp = *setup.files.HostPath("C:\\UT2004\\Cache\\plain.tmp");
    const std::string path = *setup.files.HostPath("C:\\UT2004\\Cache\\plain.ini");
    for (auto _ : state) {
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, setup.bytes.data(), setup.bytes.size()) !=
                          static_cast<ssize_t>(setup.bytes.size()))
            throw std::runtime_error("cannot write " + temp);
        ::close(fd);
        if (::rename(temp.c_str(), path.c_str()) != 0) throw std::runtime_error("cannot rename");
    }
    Finish(state);
}

void BM_WriteIndex(benchmark::State& state) {
    WriteSetup& setup = Setup();
    for (auto _ : state) WriteCacheIndex(setup.files, setup.codePage, kGame, setup.table, {});
    if (setup.files.FileBytes(IndexPathFor(kGame)) != setup.bytes)
        state.SkipWithError("the written index differs from the generated one");
    Finish(state);
}

// What every rewrite now pays first: the index on disk read again and fingerprinted, to see
// whether another program wrote it since the load.
void BM_RereadBeforeRewrite(benchmark::State& state) {
    WriteSetup& setup = Setup();
    WriteCacheIndex(setup.files, setup.codePage, kGame, setup.table, {});
    const IndexFingerprint written = FingerprintOf(setup.bytes);
    for (auto _ : state) {
        if (FingerprintIndexFile(setup.files, IndexPathFor(kGame)) != written)
            state.SkipWithError("the index read again differs from the one written");
    }
    Finish(state);
}

}  // namespace

BENCHMARK(BM_RereadBeforeRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedWriteAndReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIndex)->Unit(benchmark::kMillisecond);

static RegisterComparison writeIndex("write 100,000 entries", "BM_WriteIndex", "BM_BufferedWrite",
                                     2.0);
static RegisterComparison writeSafely("write, against a write and replace", "BM_WriteIndex",
                                      "BM_BufferedWriteAndReplace", 2.0);
static RegisterComparison reread("read again before a rewrite, against the rewrite",
                                 "BM_RereadBeforeRewrite", "BM_WriteIndex", 0.25);
