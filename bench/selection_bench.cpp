// The selection commands over 10,000 and 100,000 rows: the time per row must not grow with
// the count. Rows and entries of 100,000 outgrow the processor's caches, which costs a little
// per row; anything quadratic would show 10 times.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include "cache/cache_index_reader.h"
#include "commands/selection_commands.h"
#include "files/line_reader.h"
#include "tests/model/model_list_box.h"

namespace {

struct Rows {
    CacheTable table;
    ModelListBox list;
    explicit Rows(int entries) {
        const std::string bytes = GenerateIndex(entries);
        ViewFile file(bytes);
        LineReader reader(file);
        ReadCacheIndex(
            reader, table, [&](int, const std::string& name) { list.AddString(name); }, nullptr);
    }
};

void BM_SelectAll(benchmark::State& state) {
    Rows rows(static_cast<int>(state.range(0)));
    for (auto _ : state) SelectAll(rows.table, rows.list);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ToggleCategory(benchmark::State& state) {
    Rows rows(static_cast<int>(state.range(0)));
    for (auto _ : state)
        ToggleCategory(rows.table, PackageClassifier::Classic(), rows.list, "Maps");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

}  // namespace

BENCHMARK(BM_SelectAll)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ToggleCategory)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

static RegisterComparison selectGrowth("Select All per row, 100,000 against 10,000",
                                       "BM_SelectAll/100000", "BM_SelectAll/10000", 2.0, 10);
static RegisterComparison toggleGrowth("Maps toggle per row, 100,000 against 10,000",
                                       "BM_ToggleCategory/100000", "BM_ToggleCategory/10000", 2.0,
                                       10);
