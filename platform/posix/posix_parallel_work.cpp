#include "platform/posix/posix_parallel_work.h"

#include <atomic>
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
    for (int i = 0; i < helpersWanted; ++i) helpers.emplace_back(work);
    work();
    for (std::thread& helper : helpers) helper.join();
}
