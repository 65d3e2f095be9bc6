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
#include "cache/index_file_reader.h"
#include "cache/index_fingerprint.h"
#include "commands/entry_removal.h"
#include "commands/index_loader.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/model/model_file_system.h"
#include "tests/model/model_list_box.h"
#include "tests/model/model_user_interface.h"

namespace {

constexpr int kEntries = 100000;
constexpr char kGame[] = "C:\\UT2004\\";

// The index as the program holds it after a load: the table, and the file's bytes with the
// place of each entry's line, which a rewrite writes less the lines taken out.
struct WriteSetup {
    ModelFileSystem files;
    ModelAnsiCodePage codePage;
    CacheTable table;
    IndexKeptLines kept;
    std::string bytes = GenerateIndex(kEntries);
    WriteSetup() {
        files.MakeFolder("C:\\UT2004\\Cache");
        ViewFile file(bytes);
        ReadIndexFile(file, codePage, table, kept, nullptr, nullptr);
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
    for (auto _ : state)
        WriteCacheIndex(setup.files, setup.codePage, kGame, GameLayout(), setup.table, setup.kept);
    if (setup.files.FileBytes(IndexPathFor(kGame, GameLayout())) != setup.bytes)
        state.SkipWithError("the written index differs from the generated one");
    Finish(state);
}

// What every rewrite now pays first: the index on disk read again and fingerprinted, to see
// whether another program wrote it since the load.
void BM_RereadBeforeRewrite(benchmark::State& state) {
    WriteSetup& setup = Setup();
    WriteCacheIndex(setup.files, setup.codePage, kGame, GameLayout(), setup.table, setup.kept);
    const IndexFingerprint written = FingerprintOf(setup.bytes);
    for (auto _ : state) {
        if (FingerprintIndexFile(setup.files, IndexPathFor(kGame, GameLayout())) != written)
            state.SkipWithError("the index read again differs from the one written");
    }
    Finish(state);
}

// A rewrite whose base must be read whole: the index came from a copy elsewhere, so the game
// folder's own is read again, its entries shown with the copy's rows' selection, and written.
// Against a rewrite of an index loaded from its own place, which only fingerprints the file first.
void Rewrite(benchmark::State& state, bool loadedFromCopy) {
    ModelListBox list;
    ModelUserInterface ui;
    ModelFileSystem files;
    ModelAnsiCodePage codePage;
    Platform platform{list, ui, files, codePage};
    CacheState cache;
    const std::string index = IndexPathFor(kGame, GameLayout());
    const std::string copy = "C:\\UT2004\\Cache\\cache - Copy.ini";
    files.PutFile(index, Setup().bytes);
    // The copy lacks the index's first entry, so that no row keeps its place by position.
    const std::string& bytes = Setup().bytes;
    const size_t second = bytes.find('\n', bytes.find('\n') + 1) + 1;
    files.PutFile(copy, "[Cache]\r\n" + bytes.substr(second));
    for (auto _ : state) {
        state.PauseTiming();
        LoadCacheIndex(cache, platform, loadedFromCopy ? copy : index);
        state.ResumeTiming();
        RemoveEntriesAndRewriteIndex(cache, platform, {});
    }
    if (files.FileBytes(index) != Setup().bytes || cache.table.count() != kEntries)
        state.SkipWithError("the rewrite changed the index");
    Finish(state);
}

void BM_RewriteIndexLoadedInPlace(benchmark::State& state) {
    Rewrite(state, false);
}
void BM_RewriteIndexLoadedFromCopy(benchmark::State& state) {
    Rewrite(state, true);
}

}  // namespace

BENCHMARK(BM_RewriteIndexLoadedInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RewriteIndexLoadedFromCopy)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RereadBeforeRewrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BufferedWriteAndReplace)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteIndex)->Unit(benchmark::kMillisecond);

static RegisterComparison writeIndex("write 100,000 entries", "BM_WriteIndex", "BM_BufferedWrite",
                                     2.0);
static RegisterComparison writeSafely("write, against a write and replace", "BM_WriteIndex",
                                      "BM_BufferedWriteAndReplace", 2.0);
static RegisterComparison rewriteFromCopy(
    "rewrite of an index opened from a copy, against in place", "BM_RewriteIndexLoadedFromCopy",
    "BM_RewriteIndexLoadedInPlace", 0);
static RegisterComparison reread("read again before a rewrite, against the rewrite",
                                 "BM_RereadBeforeRewrite", "BM_WriteIndex", 0.25);
