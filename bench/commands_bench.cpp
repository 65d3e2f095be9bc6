// Move To Folders and Delete From Cache of every entry through the host platform, against a
// bare loop of the same renames or unlinks: what the commands add to the system calls.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <stdexcept>

#include "bench_support.h"
#include "cache/cache_paths.h"
#include "cache/package_classifier.h"
#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/move_to_folders.h"
#include "commands/selection_commands.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/model/model_file_system.h"
#include "tests/model/model_list_box.h"
#include "tests/model/model_user_interface.h"

namespace {

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";

// A game folder with `entries` cached files, the index loaded and every row selected, made
// anew before each timed run; the host paths of the cached files and their destinations.
struct Cache {
    ModelListBox list;
    ModelUserInterface ui;
    ModelFileSystem files;
    ModelAnsiCodePage codePage;
    Platform platform{list, ui, files, codePage};
    CacheState state;
    std::string index;
    std::vector<std::string> cached;
    std::vector<std::string> destinations;

    explicit Cache(int entries) : index(GenerateIndex(entries)) {
        for (const char* folder : {"Animations", "KarmaData", "Maps", "Music", "Sounds",
                                   "StaticMeshes", "System", "Textures", "Prefabs", "Cache"})
            files.MakeFolder(kGame + std::string(folder));
        for (int i = 0; i < entries; ++i) {
            const std::string name = GeneratedFileName(i);
            cached.push_back(*files.HostPath(CachedFilePath(kGame, GameLayout(), GeneratedKey(i))));
            destinations.push_back(*files.HostPath(
                kGame + std::string(PackageClassifier::Classic().FolderForPackage(name)) + "\\" +
                name));
        }
    }

    void Load() {
        CreateEmptyFiles(cached);
        files.PutFile(kIndex, index);
        LoadCacheIndex(state, platform, kIndex);
        SelectAll(state.table, list);
        ui.ClearBoxes();
    }

    // Every entry went, with no box but Delete's question.
    void Check(benchmark::State& run, size_t boxes) {
        if (state.table.count() != 0 || list.GetCount() != 0 || ui.boxes().size() != boxes)
            run.SkipWithError("not every entry went");
    }
};

void Finish(benchmark::State& state) {
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_MoveToFolders(benchmark::State& state) {
    Cache cache(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        cache.Load();
        state.ResumeTiming();
        MoveToFolders(cache.state, cache.platform);
        state.PauseTiming();
        cache.Check(state, 0);
        RemoveFiles(cache.destinations);
        state.ResumeTiming();
    }
    Finish(state);
}

void BM_RenameLoop(benchmark::State& state) {
    Cache cache(static_cast<int>(state.range(0)));
    const size_t n = cache.cached.size();
    for (auto _ : state) {
        state.PauseTiming();
        CreateEmptyFiles(cache.cached);
        state.ResumeTiming();
        for (size_t i = 0; i < n; ++i)
            if (::renameat2(AT_FDCWD, cache.cached[i].c_str(), AT_FDCWD,
                            cache.destinations[i].c_str(), RENAME_NOREPLACE) != 0)
                throw std::runtime_error("rename failed");
        state.PauseTiming();
        RemoveFiles(cache.destinations);
        state.ResumeTiming();
    }
    Finish(state);
}

void BM_DeleteFromCache(benchmark::State& state) {
    Cache cache(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        cache.Load();
        state.ResumeTiming();
        DeleteFromCache(cache.state, cache.platform);  // the question is answered OK
        state.PauseTiming();
        cache.Check(state, 1);
        state.ResumeTiming();
    }
    Finish(state);
}

void BM_UnlinkLoop(benchmark::State& state) {
    Cache cache(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        CreateEmptyFiles(cache.cached);
        state.ResumeTiming();
        for (const std::string& path : cache.cached)
            if (::unlink(path.c_str()) != 0) throw std::runtime_error("unlink failed");
    }
    Finish(state);
}

}  // namespace

// Setting up tens of thousands of files is dear: few runs, timed without the set-up.
#define TB_COMMAND_BENCHMARK(fn) \
    BENCHMARK(fn)->Arg(10000)->Arg(50000)->Iterations(3)->Unit(benchmark::kMillisecond)
TB_COMMAND_BENCHMARK(BM_RenameLoop);
TB_COMMAND_BENCHMARK(BM_MoveToFolders);
TB_COMMAND_BENCHMARK(BM_UnlinkLoop);
TB_COMMAND_BENCHMARK(BM_DeleteFromCache);

static RegisterComparison move10k("Move To Folders, 10,000 entries", "BM_MoveToFolders/10000",
                                  "BM_RenameLoop/10000", 1.3);
static RegisterComparison move50k("Move To Folders, 50,000 entries", "BM_MoveToFolders/50000",
                                  "BM_RenameLoop/50000", 1.3);
static RegisterComparison delete10k("Delete From Cache, 10,000 entries", "BM_DeleteFromCache/10000",
                                    "BM_UnlinkLoop/10000", 1.3);
static RegisterComparison delete50k("Delete From Cache, 50,000 entries", "BM_DeleteFromCache/50000",
                                    "BM_UnlinkLoop/50000", 1.3);
// The system calls themselves slow down in a folder of 50,000 files; shown for comparison.
static RegisterComparison renameGrowth("bare renames per entry, 50,000 against 10,000",
                                       "BM_RenameLoop/50000", "BM_RenameLoop/10000", 0, 5);
static RegisterComparison unlinkGrowth("bare unlinks per entry, 50,000 against 10,000",
                                       "BM_UnlinkLoop/50000", "BM_UnlinkLoop/10000", 0, 5);
static RegisterComparison moveGrowth("Move per entry, 50,000 against 10,000",
                                     "BM_MoveToFolders/50000", "BM_MoveToFolders/10000", 1.3, 5);
static RegisterComparison deleteGrowth("Delete per entry, 50,000 against 10,000",
                                       "BM_DeleteFromCache/50000", "BM_DeleteFromCache/10000", 1.3,
                                       5);
