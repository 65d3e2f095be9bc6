// The package report over 20,000 entries, half of them installed byte for byte, against a bare
// loop that opens each cached and installed file and reads its header, and reads both files of
// each equal pair whole: what the survey adds to the reads it cannot do without. A cached copy
// is redundant only when its installed twin holds the same bytes, so those pairs are read.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <stdexcept>

#include "bench_support.h"
#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/index_loader.h"
#include "packages/package_header.h"
#include "packages/package_survey.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/model/model_file_inspector.h"
#include "tests/model/model_file_system.h"
#include "tests/model/model_list_box.h"
#include "tests/model/model_user_interface.h"
#include "tests/support/package_fixture.h"

namespace {

constexpr int kEntries = 20000;
// A package of some kilobytes, laid out as the game saves one.
constexpr size_t kBody = 6000;
constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

// A package with this key's GUID and generation count ("GUID-N").
std::string Package(const std::string& key, unsigned i) {
    std::array<uint32_t, 4> guid{};
    for (size_t part = 0; part < 4; ++part)
        guid[part] = static_cast<uint32_t>(std::stoul(key.substr(part * 8, 8), nullptr, 16));
    const uint32_t generations = static_cast<uint32_t>(std::stoul(key.substr(33)));
    return PackageFixture(128, guid, PackageLikeBytes(kBody, i), generations);
}

struct Installation {
    ModelListBox list;
    ModelUserInterface ui;
    ModelFileSystem files;
    ModelFileInspector inspector{files};
    ModelAnsiCodePage codePage;
    Platform platform{list, ui, files, codePage};
    CacheState state;
    std::vector<std::string> paths;    // host paths of every cached and installed file
    std::vector<std::string> windows;  // the same files by Windows path
    std::vector<std::pair<std::string, std::string>> equalPairs;  // host paths, cached first

    Installation() {
        for (const char* folder : {"Animations", "KarmaData", "Maps", "Music", "Sounds",
                                   "StaticMeshes", "System", "Textures", "Prefabs"})
            files.MakeFolder(kGame + std::string(folder));
        files.PutFile(kIndex, GenerateIndex(kEntries));
        LoadCacheIndex(state, platform, kIndex);
        for (int i = 0; i < kEntries; ++i) {
            const CacheEntry& entry = state.table.entry(i);
            const std::string cached = CachedFilePath(kGame, GameLayout(), entry.guid);
            const std::string package = Package(entry.guid, static_cast<unsigned>(i));
            files.PutFile(cached, package);
            paths.push_back(*files.HostPath(cached));
            windows.push_back(cached);
            const std::string_view folder =
                PackageClassifier::Classic().FolderForPackage(entry.fileName);
            if (folder == kNoFolder) continue;
            const std::string installed = DestinationPath(kGame, folder, entry.fileName);
            if (i % 2 == 0) {
                files.PutFile(installed, package);
                equalPairs.emplace_back(paths.back(), *files.HostPath(installed));
            }
            paths.push_back(files.HostPath(installed).value_or(std::string()));
            windows.push_back(installed);
        }
    }
};

Installation& Setup() {
    static Installation installation;
    return installation;
}

size_t BareHeaderReads(const Installation& setup) {
    char buffer[64];
    size_t read = 0;
    for (const std::string& path : setup.paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;  // not installed
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got > 0) read += static_cast<size_t>(got);
        ::close(fd);
    }
    return read;
}

void BM_BareHeaderReads(benchmark::State& state) {
    Installation& setup = Setup();
    for (auto _ : state) benchmark::DoNotOptimize(BareHeaderReads(setup));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

// The header reads, then each equal pair read whole and compared: the least a survey that
// tells redundant copies by their bytes must do.
void BM_BareHeaderAndEqualPairReads(benchmark::State& state) {
    Installation& setup = Setup();
    std::vector<char> a(64 * 1024), b(64 * 1024);
    for (auto _ : state) {
        size_t read = BareHeaderReads(setup);
        int same = 0;
        for (const auto& [cached, installed] : setup.equalPairs) {
            const size_t x = ReadWhole(cached, a), y = ReadWhole(installed, b);
            same += x == y && std::memcmp(a.data(), b.data(), x) == 0;
            read += x + y;
        }
        if (same != static_cast<int>(setup.equalPairs.size()))
            state.SkipWithError("an equal pair differs");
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
        const std::vector<SurveyRow> rows =
            SurveyCache(sources, kGame, GameLayout(), setup.state.table);
        if (rows.size() != static_cast<size_t>(kEntries))
            state.SkipWithError("the survey lost rows");
        size_t same = 0;
        for (const SurveyRow& row : rows) same += IsRedundantCopy(row);
        if (same != setup.equalPairs.size()) state.SkipWithError("redundant copies were missed");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

// Check's survey: the same, with each package's name and import tables read for what it needs,
// and each need looked for.
void BM_SurveyCacheWithNeeds(benchmark::State& state) {
    Installation& setup = Setup();
    SurveySources sources{setup.files, setup.inspector, true};
    for (auto _ : state) {
        const std::vector<SurveyRow> rows =
            SurveyCache(sources, kGame, GameLayout(), setup.state.table);
        if (rows.size() != static_cast<size_t>(kEntries))
            state.SkipWithError("the survey lost rows");
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kEntries);
}

}  // namespace

BENCHMARK(BM_SurveyCacheWithNeeds)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareHeaderReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareHeaderAndEqualPairReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlatformHeaderReads)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SurveyCache)->Unit(benchmark::kMillisecond);

static RegisterComparison survey(
    "package report over 20,000 entries, against bare header reads and the equal pairs read "
    "whole",
    "BM_SurveyCache", "BM_BareHeaderAndEqualPairReads", 1.5);
static RegisterComparison surveyOverHeaders(
    "package report over 20,000 entries, against bare header reads alone (what telling copies "
    "by their bytes costs)",
    "BM_SurveyCache", "BM_BareHeaderReads", 0);
static RegisterComparison surveyOverPlatform(
    "package report, against the same reads through the host file system", "BM_SurveyCache",
    "BM_PlatformHeaderReads", 1.5);
static RegisterComparison surveyWithNeeds(
    "Check's survey of 20,000 entries with what each package needs, against the survey alone",
    "BM_SurveyCacheWithNeeds", "BM_SurveyCache", 0);
