#pragma once

#include <functional>
#include <memory>

// A count of wake-ups for threads that wait for work others make: a semaphore.
class WakeUps {
  public:
    virtual ~WakeUps() = default;
    // Adds `count` wake-ups: as many waiting threads go on, or later waits return at once.
    virtual void Post(int count) = 0;
    // Takes a wake-up, waiting for one at most `milliseconds` (-1: as long as it takes); false
    // when none came in time.
    virtual bool Wait(int milliseconds) = 0;
};

// Work split into independent tasks run on all the machine's cores, such as the chunks of a
// .uz2 file, each compressed on its own.
class ParallelWork {
  public:
    virtual ~ParallelWork() = default;
    // The threads Run spreads the tasks over, the caller's own among them.
    virtual int threads() const = 0;
    // Runs task(i) once for every i from 0 to count - 1, spread over the threads, and returns
    // once every one has run. A task must not throw.
    virtual void Run(int count, const std::function<void(int)>& task) = 0;

    // For work whose tasks appear as others finish: runs worker(0) on the caller's thread and
    // worker(1) to worker(count - 1) each on a thread of its own, all at once, and returns once
    // every one has returned. A worker that no thread could be had for runs on the caller's
    // thread after worker(0). A worker must not throw; the workers wait on WakeUps.
    virtual void RunWorkers(int count, const std::function<void(int)>& worker) = 0;
    virtual std::unique_ptr<WakeUps> NewWakeUps() = 0;
};
