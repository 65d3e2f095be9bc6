// Installing downloads: decompressing a 64 MB .uz2 against zlib's uncompress over the same
// chunks, and an installer of 1,000 and of 2,000 files through the host file system, whose
// ratio shows the cost linear in their count.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include "bench_support.h"
#include "cache/package_classifier.h"
#include "commands/install_packages.h"
#include "packages/umod_archive.h"
#include "tests/model/model_file_system.h"
#include "tests/model/model_work_ui.h"
#include "uz2/uz2_reader.h"
#include "uz2/uz2_writer.h"

namespace {

constexpr size_t kPackageSize = size_t{64} << 20;
constexpr char kGame[] = "C:\\UT2004\\";

class StringFile : public WritableFile {
  public:
    void Write(const char* data, size_t size) override { bytes.append(data, size); }
    void Finish() override {}
    std::string bytes;
};

struct Compressed {
    std::string package = PackageLikeBytes(kPackageSize, 2004);
    std::string uz2;
    Compressed() {
        StringFile file;
        Uz2Writer writer(file);
        writer.Write(package.data(), package.size());
        writer.Finish();
        uz2 = std::move(file.bytes);
    }
};

Compressed& Stream() {
    static Compressed compressed;
    return compressed;
}

void BM_ZlibUncompressChunks(benchmark::State& state) {
    const std::string& uz2 = Stream().uz2;
    std::vector<Bytef> out(kUz2ChunkSize);
    for (auto _ : state) {
        for (size_t at = 0; at < uz2.size();) {
            const auto* head = reinterpret_cast<const unsigned char*>(uz2.data() + at);
            const uint32_t packed =
                head[0] | head[1] << 8 | head[2] << 16 | uint32_t{head[3]} << 24;
            uLongf size = kUz2ChunkSize;
            if (uncompress(out.data(), &size, head + kUz2ChunkHeaderSize, packed) != Z_OK)
                state.SkipWithError("uncompress failed");
            benchmark::DoNotOptimize(out.data());
            at += kUz2ChunkHeaderSize + packed;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPackageSize));
}

// As an install reads it: every chunk checked, in the blocks the install writes.
void BM_Uz2Decompress(benchmark::State& state) {
    std::vector<char> block(256 * 1024);
    for (auto _ : state) {
        ViewFile file(Stream().uz2);
        Uz2Reader reader(file);
        size_t total = 0;
        for (size_t got; (got = reader.Read(block.data(), block.size())) > 0;) total += got;
        if (total != kPackageSize) state.SkipWithError("sizes differ");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kPackageSize));
}

// An installer of `count` small files into Maps, installed into an empty game folder.
void BM_InstallerFiles(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::vector<std::pair<std::string, std::string>> members;
    for (size_t i = 0; i < count; ++i)
        members.emplace_back("Textures\\T" + std::to_string(i) + ".int",
                             PackageLikeBytes(4096, static_cast<unsigned>(i)));
    const std::string installer = UmodBytes(members);
    for (auto _ : state) {
        state.PauseTiming();
        auto files = std::make_unique<ModelFileSystem>();
        files->MakeFolder(std::string(kGame) + "Textures");
        files->PutFile("D:\\Pack.umod", installer);
        ModelWorkUi ui;
        std::unique_ptr<WorkProgress> progress = ui.ShowProgress(0);
        state.ResumeTiming();
        const InstallReport report =
            InstallPackages({"D:\\Pack.umod"}, kGame, GameLayout(), *files, *progress);
        if (report.rows.size() != count || report.rows.back().outcome != InstallOutcome::Installed)
            state.SkipWithError("the installer did not install");
        state.PauseTiming();
        files.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_ZlibUncompressChunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uz2Decompress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InstallerFiles)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

static RegisterComparison uz2Decompress("decompress a 64 MB .uz2, against uncompress",
                                        "BM_Uz2Decompress", "BM_ZlibUncompressChunks", 1.2);
static RegisterComparison installerLinear("an installer of 2,000 files, against one of 1,000",
                                          "BM_InstallerFiles/2000", "BM_InstallerFiles/1000", 2.4);
