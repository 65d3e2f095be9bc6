#include "platform/win32/win32_parallel_work.h"

#include <new>
#include <vector>

#include "platform/win32/scoped_handle.h"
#include "platform/win32/windows_headers.h"

namespace {

struct Shared {
    const std::function<void(int)>* task;
    int count;
    volatile LONG next;
};

void Work(Shared& shared) {
    for (LONG i; (i = InterlockedIncrement(&shared.next) - 1) < shared.count;)
        (*shared.task)(static_cast<int>(i));
}

DWORD WINAPI Helper(void* shared) {
    Work(*static_cast<Shared*>(shared));
    return 0;
}

struct Worker {
    const std::function<void(int)>* worker;
    int index;
};

DWORD WINAPI WorkerThread(void* worker) {
    const Worker& it = *static_cast<const Worker*>(worker);
    (*it.worker)(it.index);
    return 0;
}

class Win32WakeUps : public WakeUps {
  public:
    Win32WakeUps() : semaphore_(CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr)) {
        if (!semaphore_.valid()) throw std::bad_alloc();
    }
    void Post(int count) override {
        if (count > 0) ReleaseSemaphore(semaphore_.get(), count, nullptr);
    }
    bool Wait(int milliseconds) override {
        return WaitForSingleObject(
                   semaphore_.get(),
                   milliseconds < 0 ? INFINITE : static_cast<DWORD>(milliseconds)) == WAIT_OBJECT_0;
    }

  private:
    ScopedHandle semaphore_;
};

// The processors this process may run on (start /affinity, a job's limit), else all of them:
// more threads than those would only take turns.
int UsableProcessors() {
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        int count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return static_cast<int>(info.dwNumberOfProcessors);
}

}  // namespace

Win32ParallelWork::Win32ParallelWork(int threads) {
    const int processors = UsableProcessors();
    threads_ = threads > 0 ? threads : processors > 0 ? processors : 1;
}

void Win32ParallelWork::Run(int count, const std::function<void(int)>& task) {
    Shared shared{&task, count, 0};
    std::vector<ScopedHandle> helpers;
    const int helpersWanted = (count < threads_ ? count : threads_) - 1;
    for (int i = 0; i < helpersWanted; ++i) {
        ScopedHandle helper(CreateThread(nullptr, 0, &Helper, &shared, 0, nullptr));
        // Without a helper the caller's thread does its share.
        if (helper.valid()) helpers.push_back(std::move(helper));
    }
    Work(shared);
    for (ScopedHandle& helper : helpers) WaitForSingleObject(helper.get(), INFINITE);
}

void Win32ParallelWork::RunWorkers(int count, const std::function<void(int)>& worker) {
    std::vector<Worker> workers;
    for (int i = 0; i < count; ++i) workers.push_back({&worker, i});
    std::vector<ScopedHandle> helpers;
    int started = 1;
    for (; started < count; ++started) {
        ScopedHandle helper(CreateThread(nullptr, 0, &WorkerThread, &workers[started], 0, nullptr));
        if (!helper.valid()) break;
        helpers.push_back(std::move(helper));
    }
    worker(0);
    for (int rest = started; rest < count; ++rest) worker(rest);
    for (ScopedHandle& helper : helpers) WaitForSingleObject(helper.get(), INFINITE);
}

std::unique_ptr<WakeUps> Win32ParallelWork::NewWakeUps() {
    return std::make_unique<Win32WakeUps>();
}
