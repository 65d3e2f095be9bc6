// Runs the benchmarks, then prints each comparison as the ratio of two times measured side by
// side in this run; the fastest repetition of each counts, being the least disturbed.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>

#include "bench_support.h"

namespace {

class CollectingReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            std::string name = run.run_name.function_name;
            if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
            const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
            auto it = best_.find(name);
            if (it == best_.end() || seconds < it->second) best_[name] = seconds;
        }
    }
    const std::map<std::string, double>& best() const { return best_; }

  private:
    std::map<std::string, double> best_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    CollectingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int missed = 0;
    std::printf("\n%-46s %12s %12s %7s %6s\n", "ratio (time per unit)", "subject ms", "baseline ms",
                "ratio", "goal");
    for (const Comparison& c : Comparisons()) {
        const auto subject = reporter.best().find(c.subject);
        const auto baseline = reporter.best().find(c.baseline);
        if (subject == reporter.best().end() || baseline == reporter.best().end()) continue;
        const double ratio = subject->second / baseline->second / c.scale;
        const bool met = c.goal <= 0 || ratio <= c.goal;  // no goal: shown for comparison
        missed += met ? 0 : 1;
        std::printf("%-46s %12.3f %12.3f %7.2f ", c.what, subject->second * 1e3,
                    baseline->second * 1e3, ratio);
        if (c.goal > 0)
            std::printf("%5.1fx%s\n", c.goal, met ? "" : "  MISSED");
        else
            std::printf("%6s\n", "-");
    }
    return missed == 0 ? 0 : 2;
}
