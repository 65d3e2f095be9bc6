// Compressing on every core: the .uz2 writer on two threads against the same writer on one
// (the same bytes out), and tarnbrook's compress of a 64 MB file on this machine's cores
// against pigz -p 2 -6, the anchor of parallel deflate, on the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "bench_support.h"
#include "commands/uz2_files.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_parallel_work.h"
#include "uz2/uz2_writer.h"

namespace {

constexpr size_t kSize = size_t{64} << 20;

const std::string& Input() {
    static const std::string bytes = PackageLikeBytes(kSize);
    return bytes;
}

class CountingFile : public WritableFile {
  public:
    void Write(const char*, size_t size) override { written += size; }
    void Finish() override {}
    size_t written = 0;
};

void Compress(benchmark::State& state, ParallelWork* parallel) {
    const std::string& input = Input();
    for (auto _ : state) {
        CountingFile file;
        Uz2Writer writer(file, parallel);
        for (size_t at = 0; at < input.size(); at += 32 * kUz2ChunkSize)
            writer.Write(input.data() + at, std::min(32 * kUz2ChunkSize, input.size() - at));
        writer.Finish();
        benchmark::DoNotOptimize(file.written);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Uz2OneThread(benchmark::State& state) {
    Compress(state, nullptr);
}

void BM_Uz2TwoThreads(benchmark::State& state) {
    PosixParallelWork parallel(2);
    Compress(state, &parallel);
}

// A 64 MB file in a folder of its own, in the page cache, as both programs read it.
struct OnDisk {
    std::string folder;
    std::string file;
    OnDisk() {
        char name[] = "/tmp/tarnbrook-pigz-XXXXXX";
        folder = ::mkdtemp(name) ? name : "/tmp";
        file = folder + "/Big.utx";
        const std::string& input = Input();
        std::ofstream(file, std::ios::binary)
            .write(input.data(), static_cast<std::streamsize>(input.size()));
    }
    ~OnDisk() { std::system(("rm -rf '" + folder + "'").c_str()); }
};

OnDisk& Disk() {
    static OnDisk disk;
    return disk;
}

void BM_TarnbrookCompress(benchmark::State& state) {
    PosixFileSystem files;
    PosixParallelWork parallel(2);
    const std::string out = Disk().folder + "/Big.utx.uz2";
    for (auto _ : state) {
        std::string why;
        if (!CompressToFolder(files, &parallel, WindowsPathOf(Disk().file),
                              WindowsPathOf(Disk().folder), why))
            state.SkipWithError(why.c_str());
        state.PauseTiming();
        ::unlink(out.c_str());
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

void BM_Pigz(benchmark::State& state) {
    const std::string command =
        "pigz -p 2 -6 -c '" + Disk().file + "' > '" + Disk().folder + "/Big.utx.gz'";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("pigz failed (is it installed?)");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kSize));
}

}  // namespace

BENCHMARK(BM_Uz2OneThread)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Uz2TwoThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TarnbrookCompress)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Pigz)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two threads take at most 1/1.7 of one thread's time.
static RegisterComparison twoThreads("compress 64 MB on two threads, against one",
                                     "BM_Uz2TwoThreads", "BM_Uz2OneThread", 1 / 1.7);
static RegisterComparison againstPigz("tarnbrook compress of 64 MB, against pigz -p 2 -6",
                                      "BM_TarnbrookCompress", "BM_Pigz", 1.1);
