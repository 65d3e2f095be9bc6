#pragma once

#include "platform/parallel_work.h"

// Tasks on std::thread workers started for each Run, one per core (or as many as asked).
class PosixParallelWork : public ParallelWork {
  public:
    explicit PosixParallelWork(int threads = 0);
    int threads() const override { return threads_; }
    void Run(int count, const std::function<void(int)>& task) override;
    void RunWorkers(int count, const std::function<void(int)>& worker) override;
    std::unique_ptr<WakeUps> NewWakeUps() override;

  private:
    int threads_;
};
