/*
 * Exercises a ParallelWork in turn through Run, RunWorkers and the WakeUps it creates. A failed
 * check goes to the callback and the remaining checks still run. Some checks run inside workers,
 * so the callback can be called from several threads at once.
 */
#include "tests/contract/parallel_work_contract.h"

#include <atomic>
#include <memory>
#include <vector>

namespace {

// Each thread has its own copy, so a worker reads true only on the thread that set it.
thread_local bool onTheCallersThread = false;

}  // namespace

void CheckParallelWork(ParallelWork& parallel, const std::function<void(const char* what)>& fail) {
    const auto check = [&](bool holds, const char* what) {
        if (!holds) fail(what);
    };

    // Every task once, whatever the threads.
    std::vector<std::atomic<int>> ran(100);
    parallel.Run(100, [&](int i) { ++ran[static_cast<size_t>(i)]; });
    for (const std::atomic<int>& times : ran) check(times == 1, "Run runs each task once");

    // Every worker once, the first on the caller's thread, all at once: each waits for the
    // others to have started.
    const int count = parallel.threads() + 2;
    // With threads() at 4 this is 6 workers, more than threads() reports.
    std::vector<std::atomic<int>> workers(static_cast<size_t>(count));
    std::atomic<int> started{0};
    std::atomic<bool> firstOnCaller{false};
    const std::unique_ptr<WakeUps> allStarted = parallel.NewWakeUps();
    onTheCallersThread = true;
    parallel.RunWorkers(count, [&](int i) {
        ++workers[static_cast<size_t>(i)];
        if (i == 0) firstOnCaller = onTheCallersThread;
        // The atomic increment lets exactly one worker see the full count; of 6, the last posts 5,
        // one for each waiter.
        if (++started == count)
            allStarted->Post(count - 1);
        else
            check(allStarted->Wait(10000), "RunWorkers runs its workers at once");
    });
    onTheCallersThread = false;
    for (const std::atomic<int>& times : workers) check(times == 1, "RunWorkers runs each once");
    check(firstOnCaller, "RunWorkers runs worker 0 on the caller's thread");

    // Wake-ups are counted: posted before a wait, or by another thread during one.
    const std::unique_ptr<WakeUps> wakeUps = parallel.NewWakeUps();
    check(!wakeUps->Wait(0), "no wake-up before one is posted");
    check(!wakeUps->Wait(20), "a wait with a bound ends without a wake-up");
    wakeUps->Post(2);
    // Both waits must take one, or the next check finds a leftover.
    check(wakeUps->Wait(0) && wakeUps->Wait(-1), "two posted wake-ups are two waits");
    check(!wakeUps->Wait(0), "no third wake-up");
    std::atomic<bool> posted{false};
    parallel.RunWorkers(2, [&](int i) {
        if (i == 0) {
            // Set before the post, so the woken worker reads true.
            posted = true;
            wakeUps->Post(1);
        } else {
            check(wakeUps->Wait(10000) && posted, "a waiting thread is woken by another's post");
        }
    });
}
