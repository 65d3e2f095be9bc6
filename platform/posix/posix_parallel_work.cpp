#include "platform/posix/posix_parallel_work.h"

#include <atomic>
#include <system_error>
#include <thread>
#include <vector>

PosixParallelWork::PosixParallelWork(int threads) {
    const unsigned cores = std::thread::hardware_concurrency();
    threads_ = threads > 0 ? threads : cores > 0 ? static_cast<int>(cores) : 1;
}

void PosixParallelWork::Run(int count, const std::function<void(int)>& task) {
    std::atomic<int> next{0};
    const auto work = [&] {
        for (int i; (i = next++) < count;) task(i);
    };
    std::vector<std::thread> helpers;
    const int helpersWanted = (count < threads_ ? count : threads_) - 1;
    // A thread that cannot be started (a limit on processes, no memory) leaves its share to
    // the caller's thread, as on Windows.
    try {
        for (int i = 0; i < helpersWanted; ++i) helpers.emplace_back(work);
    } catch (const std::system_error&) {
    }
    work();
    for (std::thread& helper : helpers) helper.join();
}
