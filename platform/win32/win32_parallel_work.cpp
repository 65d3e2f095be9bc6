#include "platform/win32/win32_parallel_work.h"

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
