#include "platform/posix/posix_parallel_work.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Wake-ups counted under a mutex, waited for on a condition variable.
class PosixWakeUps : public WakeUps {
  public:
    void Post(int count) override {
        if (count <= 0) return;
        {
            std::lock_guard<std::mutex> hold(mutex_);
            count_ += count;
        }
        if (count == 1)
            posted_.notify_one();
        else
            posted_.notify_all();
    }
    bool Wait(int milliseconds) override {
        std::unique_lock<std::mutex> hold(mutex_);
        const auto any = [this] { return count_ > 0; };
        if (milliseconds < 0)
            posted_.wait(hold, any);
        else if (!posted_.wait_for(hold, std::chrono::milliseconds(milliseconds), any))
            return false;
        --count_;
        return true;
    }

  private:
    std::mutex mutex_;
    std::condition_variable posted_;
    long count_ = 0;
};

// The cores this process may run on: under taskset or a container's CPU set that is fewer than
// the machine has, and more threads than those would only take turns.
unsigned UsableCores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
    return std::thread::hardware_concurrency();
}

}  // namespace

PosixParallelWork::PosixParallelWork(int threads) {
    const unsigned cores = UsableCores();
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

void PosixParallelWork::RunWorkers(int count, const std::function<void(int)>& worker) {
    std::vector<std::thread> helpers;
    int started = 1;
    try {
        for (; started < count; ++started) helpers.emplace_back(worker, started);
    } catch (const std::system_error&) {
    }
    worker(0);
    for (int rest = started; rest < count; ++rest) worker(rest);
    for (std::thread& helper : helpers) helper.join();
}

std::unique_ptr<WakeUps> PosixParallelWork::NewWakeUps() {
    return std::make_unique<PosixWakeUps>();
}
