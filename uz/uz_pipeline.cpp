#include "uz/uz_pipeline.h"

#include <algorithm>
#include <atomic>
#include <deque>
#include <memory>
#include <utility>

#include "uz/block_sort.h"
#include "uz/uz_encoding.h"

namespace {

// Blocks of input in flight for each thread: enough that every thread finds a task while the
// packages ahead of it are written.
constexpr uint64_t kBlocksAThread = 16;
// Threads that only flush files, waiting on the disk while the others make files.
constexpr int kFlushers = 2;
// How long the caller's thread, with nothing to do, waits before it asks goOn again.
constexpr int kAskEveryMilliseconds = 10;

void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// A lock held for a few lines at a time: taken at once when free, after a short spin when
// another holds it, else its takers sleep on WakeUps; a count of its holder and waiters.
class Lock {
  public:
    explicit Lock(WakeUps* sleep) : sleep_(sleep) {}
    void lock() {
        for (int spin = 0; spin < 64; ++spin) {
            int free = 0;
            if (count_.compare_exchange_weak(free, 1, std::memory_order_acquire)) return;
            Pause();
        }
        if (count_.fetch_add(1, std::memory_order_acquire) > 0) sleep_->Wait(-1);
    }
    void unlock() {
        if (count_.fetch_sub(1, std::memory_order_release) > 1) sleep_->Post(1);
    }

  private:
    std::atomic<int> count_{0};
    WakeUps* sleep_;
};

class Holding {
  public:
    explicit Holding(Lock& lock) : lock_(lock) { lock_.lock(); }
    ~Holding() { lock_.unlock(); }
    Holding(const Holding&) = delete;
    Holding& operator=(const Holding&) = delete;

  private:
    Lock& lock_;
};

enum class Step { Read, Make, Write, Flush, Done };

struct Job {
    int index = 0;  // the caller's
    UzPackage package;
    Step step = Step::Read;
    std::unique_ptr<UzEncoding> encoding;
    std::exception_ptr failure;
    int tasks = 1;      // of its step
    int handedOut = 0;  // of them, to a thread
    int finished = 0;
    bool joining = false;  // its step's tasks being joined into the next step's
    bool dropped = false;  // by a stop: nothing more is done for it
    bool counted = true;   // its size in what is in flight: until its write, which frees it
};

// Who to wake once the lock is let go.
struct Wakes {
    int makers = 0;
    int flushers = 0;
    bool caller = false;
};

// Helper threads of one kind: how many run, how many wait on their wake-ups.
struct Crew {
    std::unique_ptr<WakeUps> wakeUps;
    int running = 0;
    int waiting = 0;
};

// Every package's steps as tasks that the threads take as soon as they are ready, the oldest
// package's first. The caller's thread (worker 0) hands packages in and takes them out, woken
// as soon as there is room or a package is done, with a thread a core beside it for the
// tasks; alone, or while no helper runs, it runs them itself. Jobs are added and removed only
// by the caller's thread, and only at the deque's ends, so a thread running a task keeps its
// job.
class Pipeline {
  public:
    Pipeline(ParallelWork* parallel, int count, const UzFileMaking& making)
        : making_(making), count_(count) {
        const int threads = parallel ? std::max(parallel->threads(), 1) : 1;
        if (threads > 1) {
            parallel_ = parallel;
            makers_.wakeUps = parallel->NewWakeUps();
            flushers_.wakeUps = parallel->NewWakeUps();
            caller_ = parallel->NewWakeUps();
            lockSleep_ = parallel->NewWakeUps();
        }
        lock_ = std::make_unique<Lock>(lockSleep_.get());
        bound_ = static_cast<uint64_t>(threads) * kBlocksAThread * kUzBlockSize;
        makersTo_ = threads + 1;
        workers_ = makersTo_ + kFlushers;
    }

    int Run() {
        if (parallel_)
            parallel_->RunWorkers(workers_, [this](int worker) {
                if (worker == 0)
                    CallersWork();
                else if (worker < makersTo_)
                    HelpersWork(makers_, false);
                else
                    HelpersWork(flushers_, true);
            });
        else
            CallersWork();
        if (failure_) std::rethrow_exception(failure_);
        return reached_;
    }

  private:
    void CallersWork() noexcept {
        for (;;) {
            try {
                Settle();
                TakeIn();
                if (going_) going_ = making_.goOn();
                if (!going_) Stop();
                Settle();
                if (jobs_.empty() && (!going_ || reached_ == count_)) break;
            } catch (...) {
                failure_ = std::current_exception();
                break;
            }
            Job* job = nullptr;
            int task = 0;
            {
                Holding hold(*lock_);
                callerWaits_ = makers_.running > 0 || !Take(job, task, false);
            }
            if (job)
                RunTask(*job, task);
            else if (caller_)
                caller_->Wait(kAskEveryMilliseconds);
        }
        Wakes wakes;
        {
            Holding hold(*lock_);
            over_ = true;
            wakes.makers = makers_.waiting;
            wakes.flushers = flushers_.waiting;
            makers_.waiting = flushers_.waiting = 0;
        }
        Wake(wakes);
    }

    // A maker of files or a flusher, as `crew` says.
    void HelpersWork(Crew& crew, bool flushes) noexcept {
        {
            Holding hold(*lock_);
            ++crew.running;
        }
        for (;;) {
            Job* job = nullptr;
            int task = 0;
            {
                Holding hold(*lock_);
                if (over_) {
                    --crew.running;
                    return;
                }
                if (!Take(job, task, flushes)) ++crew.waiting;
            }
            if (job)
                RunTask(*job, task);
            else
                crew.wakeUps->Wait(-1);
        }
    }

    // Under the lock: the oldest package's first task that no thread has taken, for a flusher
    // its flush; the makers flush too while no flusher runs.
    bool Take(Job*& job, int& task, bool flusher) {
        for (Job& it : jobs_) {
            if (it.dropped || it.joining || it.step == Step::Done || it.handedOut == it.tasks)
                continue;
            if (flusher ? it.step != Step::Flush : it.step == Step::Flush && flushers_.running > 0)
                continue;
            job = &it;
            task = it.handedOut++;
            return true;
        }
        return false;
    }

    // Under the lock: wakes for `tasks` new tasks of a step, helpers first.
    Wakes WakesFor(int tasks, Step step) {
        Wakes wakes;
        if (step == Step::Flush && flushers_.running > 0) {
            wakes.flushers = std::min(tasks, flushers_.waiting);
            flushers_.waiting -= wakes.flushers;
            return wakes;
        }
        wakes.makers = std::min(tasks, makers_.waiting);
        makers_.waiting -= wakes.makers;
        wakes.caller = tasks > wakes.makers && callerWaits_ && makers_.running == 0;
        return wakes;
    }

    void Wake(const Wakes& wakes) {
        if (wakes.makers > 0) makers_.wakeUps->Post(wakes.makers);
        if (wakes.flushers > 0) flushers_.wakeUps->Post(wakes.flushers);
        if (wakes.caller && caller_) caller_->Post(1);
    }

    void RunTask(Job& job, int task) noexcept {
        try {
            switch (job.step) {
                case Step::Read:
                    job.encoding =
                        std::make_unique<UzEncoding>(job.package.name, job.package.read());
                    break;
                case Step::Make:
                    job.encoding->Run(task);
                    break;
                case Step::Write: {
                    const std::string file = job.encoding->TakeFile();
                    job.encoding.reset();
                    job.package.write(file);
                    break;
                }
                case Step::Flush:
                    job.package.flush();
                    break;
                case Step::Done:
                    break;
            }
        } catch (...) {
            job.failure = std::current_exception();
        }
        bool join = false;
        Wakes wakes;
        {
            Holding hold(*lock_);
            ++job.finished;
            if (job.step == Step::Write) {
                // Its bytes are with the system: room for another package.
                inFlight_ -= job.package.size;
                job.counted = false;
                wakes.caller = callerWaits_;
            }
            if (job.finished == job.handedOut && (job.dropped || job.handedOut == job.tasks)) {
                if (job.dropped) {
                    job.step = Step::Done;
                    wakes.caller = callerWaits_;
                } else {
                    job.joining = join = true;
                }
            }
        }
        Wake(wakes);
        if (join) Join(job);
    }

    // The step's tasks joined, by the thread that ran the last of them, and the next step
    // readied (a stage without tasks is joined at once). The step changes under the lock, where
    // a stop looks at it.
    void Join(Job& job) noexcept {
        Step step = job.step;
        int tasks = 0;
        do {
            step = Next(job, step);
            tasks = step == Step::Make ? job.encoding->tasks() : step == Step::Done ? 0 : 1;
        } while (tasks == 0 && step != Step::Done);
        Wakes wakes;
        {
            Holding hold(*lock_);
            job.joining = false;
            job.step = job.dropped ? Step::Done : step;
            job.tasks = tasks;
            job.handedOut = job.finished = 0;
            if (job.step == Step::Done)
                wakes.caller = callerWaits_;
            else
                wakes = WakesFor(tasks, job.step);
        }
        Wake(wakes);
    }

    // The step after `step`, its tasks all run; Done once one has failed.
    static Step Next(Job& job, Step step) noexcept {
        if (job.failure) return Step::Done;
        try {
            switch (step) {
                case Step::Read:
                    return Step::Make;
                case Step::Make:
                    job.encoding->Advance();
                    return job.encoding->done() ? Step::Write : Step::Make;
                case Step::Write:
                    return Step::Flush;
                case Step::Flush:
                case Step::Done:
                    break;
            }
        } catch (...) {
            job.failure = std::current_exception();
        }
        return Step::Done;
    }

    // The caller's: packages handed in while what is in flight is under the bound.
    void TakeIn() {
        while (going_ && reached_ < count_ && HasRoom()) {
            const int i = reached_++;
            if (std::optional<UzPackage> package = making_.start(i)) {
                Wakes wakes;
                {
                    Holding hold(*lock_);
                    inFlight_ += package->size;
                    Job& job = jobs_.emplace_back();
                    job.index = i;
                    job.package = std::move(*package);
                    wakes = WakesFor(1, Step::Read);
                }
                Wake(wakes);
            }
            going_ = making_.goOn();
        }
    }

    bool HasRoom() {
        Holding hold(*lock_);
        return jobs_.empty() || inFlight_ < bound_;
    }

    // The caller's: what has not begun its write is dropped, once no thread works on it.
    void Stop() {
        Holding hold(*lock_);
        for (Job& job : jobs_) {
            if (job.dropped || (job.step != Step::Read && job.step != Step::Make)) continue;
            job.dropped = true;
            if (!job.joining && job.finished == job.handedOut) job.step = Step::Done;
        }
    }

    // The caller's: the oldest packages, done, taken out in order.
    void Settle() {
        for (;;) {
            Job job;
            {
                Holding hold(*lock_);
                if (jobs_.empty() || jobs_.front().step != Step::Done) return;
                job = std::move(jobs_.front());
                jobs_.pop_front();
                if (job.counted) inFlight_ -= job.package.size;
            }
            if (job.dropped)
                making_.dropped(job.index);
            else if (job.failure)
                making_.failed(job.index, job.failure);
            else
                making_.finish(job.index);
        }
    }

    const UzFileMaking& making_;
    const int count_;
    ParallelWork* parallel_ = nullptr;
    int workers_ = 1;
    int makersTo_ = 1;  // workers 1 to makersTo_ - 1 make files, the rest flush them
    std::unique_ptr<WakeUps> caller_, lockSleep_;
    std::unique_ptr<Lock> lock_;
    uint64_t bound_ = 0;

    // The caller's alone.
    int reached_ = 0;
    bool going_ = true;
    std::exception_ptr failure_;

    // Under the lock.
    std::deque<Job> jobs_;
    uint64_t inFlight_ = 0;
    Crew makers_, flushers_;
    bool callerWaits_ = false;
    bool over_ = false;
};

}  // namespace

int MakeUzFiles(ParallelWork* parallel, int count, const UzFileMaking& making) {
    Pipeline pipeline(parallel, count, making);
    return pipeline.Run();
}
