#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uz/uz_encoding.h"
#include "uz/uz_file.h"

// A package to make into a .uz file: its name in the file's ANSI bytes, its size as the bound
// counts it, and how its bytes are read, its file written and then flushed, each as a task of
// its own on any thread (FileError and the like come out as the package's failure).
struct UzPackage {
    std::string name;
    uint64_t size = 0;
    std::function<std::string()> read;
    std::function<void(const std::string& file)> write;
    // Its file to the disk itself, a round after its write, so that the write can hand it to
    // the system (WritableFile::StartFlush) and the other tasks go on meanwhile.
    std::function<void()> flush;
};

// Many packages made into .uz files side by side, in rounds: a round runs the next step of
// every package in flight (its read, a stage of its making, its write, its flush), the tasks of all
// of them spread over the threads, the block sorts first, so that a cache of many small maps keeps
// every core busy as one large map does. Between rounds the caller's thread hands in more
// packages and takes the finished ones, in the order it gave them. What is in flight stays
// under a bound of a few blocks a thread, and at least one package; a quarter of it is taken
// in a round, so that the packages in flight are spread over the steps.
class UzPipeline {
  public:
    // `tasks` empty runs every task on the caller's thread.
    UzPipeline(UzTasks tasks, int threads);

    void Add(UzPackage package);
    // True while more can be added before the next round.
    bool WantsMore() const;
    bool empty() const { return jobs_.empty(); }

    // Runs one round; the caller takes what it finished.
    void RunRound();
    // Whether the oldest package in flight is written, or has failed.
    bool FirstDone() const;
    // Takes the oldest package; throws what its read, making or write threw.
    void TakeFirst();
    // Drops the packages in flight whose write has not begun: nothing more is done for them.
    // For each package that was in flight, in order, whether it was dropped.
    std::vector<bool> DropUnwritten();

  private:
    enum class Step { Read, Make, Write, Flush, Done };
    struct Job {
        UzPackage package;
        Step step = Step::Read;
        std::unique_ptr<UzEncoding> encoding;
        std::exception_ptr failure;
    };
    void RunTask(Job& job, int task) noexcept;
    void Advance(Job& job);

    UzTasks tasks_;
    uint64_t bound_;
    uint64_t inFlight_ = 0;
    uint64_t addedThisRound_ = 0;
    std::deque<Job> jobs_;
};

// What MakeUzFiles asks of its caller, on the caller's thread.
struct UzFileMaking {
    // Package i to make, or none when it is not to be made (its outcome is the caller's).
    std::function<std::optional<UzPackage>(int i)> start;
    // Package i written, in the order they were started; or what it met.
    std::function<void(int i)> finish;
    std::function<void(int i, std::exception_ptr failure)> failed;
    // Package i, started, left unwritten when goOn said stop; nothing was written for it.
    std::function<void(int i)> dropped;
    // Asked after each package started and each round: false starts no more, and drops
    // what has not begun its write.
    std::function<bool()> goOn;
};

// Makes packages 0 to count - 1 through `pipeline` as `making` says; returns how many were
// started or passed over before goOn said stop (those past it were not reached). Every package
// started is finished, failed or dropped before it returns.
int MakeUzFiles(UzPipeline& pipeline, int count, const UzFileMaking& making);
