#pragma once

#include "platform/parallel_work.h"

// Tasks on threads of CreateThread started for each Run, one per processor (or as many as
// asked). The toolchain's win32 thread model has no std::thread.
class Win32ParallelWork : public ParallelWork {
  public:
    explicit Win32ParallelWork(int threads = 0);
    int threads() const override { return threads_; }
    void Run(int count, const std::function<void(int)>& task) override;
    void RunWorkers(int count, const std::function<void(int)>& worker) override;
    std::unique_ptr<WakeUps> NewWakeUps() override;

  private:
    int threads_;
};
