// The .uz2 writer against zlib alone: compressing 64 MB as the export does, against compress2
// over the same 32 KB chunks; writing the file it gives through the host file system (a new
// temporary file, the writer's writes, the rename into place), against one bare write of the
// same bytes. And the whole export of one 64 MB package, shown beside compress2 alone.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <stdexcept>
#include <vector>

#include "bench_support.h"
#include "cache/cache_paths.h"
#include "commands/export_for_redirect.h"
#include "commands/index_loader.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/model/model_file_system.h"
#include "tests/model/model_list_box.h"
#include "tests/model/model_user_interface.h"
#include "tests/model/model_work_ui.h"
#include "uz2/uz2_writer.h"

namespace {

constexpr size_t kInputSize = size_t{64} << 20;
constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kTo[] = "D:\\Redirect";
constexpr char kTarget[] = "D:\\Redirect\\Big.utx.uz2";
constexpr char kTemporary[] = "D:\\Redirect\\Big.utx.uz2.part";

// Keeps what the writer hands to the file, and where each of its writes ended.
class RecordingFile : public WritableFile {
  public:
    void Write(const char* data, size_t size) override {
        bytes.append(data, size);
        ends.push_back(bytes.size());
    }
    void Finish() override {}

    std::string bytes;
    std::vector<size_t> ends;
};

// Counts and drops the bytes: the writer's own cost, without any file.
class NullFile : public WritableFile {
  public:
    void Write(const char*, size_t size) override { written += size; }
    void Finish() override {}
    size_t written = 0;
};

struct Uz2Setup {
    std::string input = PackageLikeBytes(kInputSize);
    RecordingFile stream;
    ModelFileSystem files;
    Uz2Setup() {
        Uz2Writer writer(stream);
        writer.Write(input.data(), input.size());
        writer.Finish();
        files.MakeFolder(kTo);
    }
};

Uz2Setup& Setup() {
    static Uz2Setup setup;
    return setup;
}

void Processed(benchmark::State& state, size_t bytes) {
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}

void BM_ZlibCompress2Chunks(benchmark::State& state) {
    const std::string& input = Setup().input;
    std::vector<Bytef> out(compressBound(kUz2ChunkSize));
    for (auto _ : state) {
        for (size_t at = 0; at < input.size(); at += kUz2ChunkSize) {
            uLongf size = static_cast<uLongf>(out.size());
            if (compress2(out.data(), &size, reinterpret_cast<const Bytef*>(input.data() + at),
                          static_cast<uLong>(std::min(kUz2ChunkSize, input.size() - at)),
                          Z_DEFAULT_COMPRESSION) != Z_OK)
                state.SkipWithError("compress2 failed");
            benchmark::DoNotOptimize(out.data());
        }
    }
    Processed(state, input.size());
}

void BM_Uz2Compress(benchmark::State& state) {
    const std::string& input = Setup().input;
    for (auto _ : state) {
        NullFile file;
        Uz2Writer writer(file);
        // In the blocks the export reads, as it hands them on.
        for (size_t at = 0; at < input.size(); at += 8 * kUz2ChunkSize)
            writer.Write(input.data() + at, std::min(8 * kUz2ChunkSize, input.size() - at));
        writer.Finish();
        if (file.written != Setup().stream.bytes.size()) state.SkipWithError("sizes differ");
    }
    Processed(state, input.size());
}

void BM_BareWrite(benchmark::State& state) {
    Uz2Setup& setup = Setup();
    const std::string& bytes = setup.stream.bytes;
    const std::string path = *setup.files.HostPath(kTarget);
    for (auto _ : state) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 || ::write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
            throw std::runtime_error("cannot write " + path);
        ::close(fd);
        state.PauseTiming();
        RemoveFiles({path});
        state.ResumeTiming();
    }
    Processed(state, bytes.size());
}

// The writes the export makes for this stream, through the host file system.
void BM_Uz2FileWrite(benchmark::State& state) {
    Uz2Setup& setup = Setup();
    const RecordingFile& stream = setup.stream;
    for (auto _ : state) {
        std::unique_ptr<WritableFile> file = setup.files.CreateNew(kTemporary);
        if (!file) throw std::runtime_error("cannot create the temporary file");
        size_t begin = 0;
        for (size_t end : stream.ends) {
            file->Write(stream.bytes.data() + begin, end - begin);
            begin = end;
        }
        file->Finish();
        file.reset();
        if (!setup.files.MoveNoReplace(kTemporary, kTarget)) throw std::runtime_error("rename");
        state.PauseTiming();
        setup.files.RemoveFile(kTarget);
        state.ResumeTiming();
    }
    Processed(state, stream.bytes.size());
}

// File > Export for Redirect Server of one 64 MB package: reading it, compressing, writing.
void BM_ExportOnePackage(benchmark::State& state) {
    Uz2Setup& setup = Setup();
    ModelFileSystem files;
    ModelListBox list;
    ModelUserInterface ui;
    ModelAnsiCodePage codePage;
    Platform platform{list, ui, files, codePage};
    CacheState cache;
    files.PutFile(CachedFilePath(kGame, GameLayout(), "G1"), setup.input);
    files.PutFile(IndexPathFor(kGame, GameLayout()), "[Cache]\r\nG1=Big.utx\r\n");
    files.MakeFolder(kTo);
    LoadCacheIndex(cache, platform, IndexPathFor(kGame, GameLayout()));
    list.SetSel(true, 0);
    std::string lastFolder;
    for (auto _ : state) {
        ModelWorkUi exportUi;
        exportUi.QueueFolder(std::string(kTo));
        if (ExportForRedirect(cache, platform, exportUi, lastFolder).written != 1)
            state.SkipWithError("the export wrote nothing");
        state.PauseTiming();
        if (files.FileBytes(kTarget)->size() != setup.stream.bytes.size())
            state.SkipWithError("the exported file differs in size");
        files.RemoveFile(kTarget);
        state.ResumeTiming();
    }
    Processed(state, setup.input.size());
}

}  // namespace

BENCHMARK(BM_ZlibCompress2Chunks)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uz2Compress)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Uz2FileWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportOnePackage)->Unit(benchmark::kMillisecond);

static RegisterComparison uz2Compress("compress 64 MB as .uz2, against compress2", "BM_Uz2Compress",
                                      "BM_ZlibCompress2Chunks", 1.1);
static RegisterComparison uz2Write("write the .uz2 file, against one bare write", "BM_Uz2FileWrite",
                                   "BM_BareWrite", 1.3);
static RegisterComparison uz2Export("export a 64 MB package, against compress2",
                                    "BM_ExportOnePackage", "BM_ZlibCompress2Chunks", 0);
