#pragma once

#include <functional>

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
};
