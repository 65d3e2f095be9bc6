// The package report over 10,000 entries, half of them installed, against a bare loop that
// opens each cached and installed file and reads its first 64 bytes: what the survey adds to
// the reads it cannot do without.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

#include "bench_support.h"
#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/index_loader.h"
#include "packages/package_header.h"
#include "packages/package_survey.h"
#include "platform/host/host_ansi_code_page.h"
#include "platform/host/host_file_inspector.h"
#include "platform/host/host_file_system.h"
#include "platform/host/host_list_box.h"
#include "platform/host/host_user_interface.h"

namespace {

constexpr int kEntries = 10000;
constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

// A package's first bytes with this GUID.
std::string Package(const std::string& guid) {
    std::string bytes = "\xC1\x83\x2A\x9E";
    bytes += std::string("\x80\x00\x1D\x00", 4) + std::string(28, '\x01');
    for (int part = 0; part < 4; ++part) {
        const unsigned long value =
            std::stoul(guid.substr(static_cast<size_t>(part) * 8, 8), nullptr, 16);
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return bytes + std::string(200, 'x');
}

struct Installation {
    HostListBox list;
    HostUserInterface ui;
    HostFileSystem files;
    HostFileInspector inspector{files};
    HostAnsiCodePage codePage;
    Platform platform{list, ui, files, codePage};
    CacheState state;
    std::vector<std::string> paths;    // host paths of every cached and installed file
    std::vector<std::string> windows;  // the same files by Windows path

    Installation() {
        for (const char* folder : {"Animations", "KarmaData", "Maps", "Music", "Sounds",
                                   "StaticMeshes", "System", "Textures", "Prefabs"})
            files.MakeFolder(kGame + std::string(folder));
        files.PutFile(kIndex, GenerateIndex(kEntries));
        LoadCacheIndex(state, platform, kIndex);
        for (int i = 0; i < kEntries; ++i) {
            const CacheEntry& entry = state.table.entry(i);
            const std::string cached = CachedFilePath(kGame, entry.guid);
            files.PutFile(cached, Package(entry.guid));
            paths.push_back(*files.HostPath(cached));
            windows.push_back(cached);
            const std::string_view folder = FolderForPackage(entry.fileName);
            if (folder == kNoFolder) continue;
            const std::string installed = DestinationPath(kGame, folder, entry.fileName);
            if (i % 2 == 0) files.PutFile(installed, Package(entry.guid));
            paths.push_back(files.HostPath(installed).value_or(std::string()));
            windows.push_back(installed);
        }
    }
};

Installation& Setup() {
    static Installation installation;
    return installation;
}

void BM_BareHeaderReads(benchmark::State& state) {
    Installation& setup = Setup();
    char buffer[64];
    for (auto _ : state) {
        size_t read = 0;
        for (const std::string& path : setup.paths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;  // not installed
            const ssize_t got = ::read(fd, buffer, sizeof buffer);
            if (got > 0) read += static_cast<size_t>(got);
            ::close(fd);
        }
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

// The same reads through the host file system, whose mapping of Windows paths (letter case
// folded as Windows folds it) is a cost of the test platform, not of the survey.
void BM_PlatformHeaderReads(benchmark::State& state) {
    Installation& setup = Setup();
    char buffer[64];
    for (auto _ : state) {
        size_t read = 0;
        for (const std::string& path : setup.windows)
            if (std::unique_ptr<ReadableFile> file = setup.files.OpenForReading(path))
                read += file->Read(buffer, sizeof buffer);
        benchmark::DoNotOptimize(read);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

void BM_SurveyCache(benchmark::State& state) {
    Installation& setup = Setup();
    SurveySources sources{setup.files, setup.inspector};
    for (auto _ : state) {
        const std::vector<SurveyRow> rows = SurveyCache(sources, kGame, setup.state.table);
        if (rows.size() != static_cast<size_t>(kEntries))
            state.SkipWithError("the survey lost rows");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

}  // namespace

BENCHMARK(BM_BareHeaderReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlatformHeaderReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurveyCache)->Unit(benchmark::kMillisecond);

static RegisterComparison survey("package report over 10,000 entries, against bare header reads",
                                 "BM_SurveyCache", "BM_BareHeaderReads", 1.5);
static RegisterComparison surveyOverPlatform(
    "package report, against the same reads through the host file system", "BM_SurveyCache",
    "BM_PlatformHeaderReads", 1.5);
