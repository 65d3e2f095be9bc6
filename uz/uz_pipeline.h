#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "platform/parallel_work.h"

// A package to make into a .uz file: its name in the file's ANSI bytes, its size as the bound
// counts it, and how its bytes are read, its file written and then flushed, each as a task of
// its own on any thread (FileError and the like come out as the package's failure).
struct UzPackage {
    std::string name;
    uint64_t size = 0;
    std::function<std::string()> read;
    std::function<void(const std::string& file)> write;
    // Its file to the disk itself, a step after its write, so that the write can hand it to
    // the system (WritableFile::StartFlush) and the other tasks go on meanwhile.
    std::function<void()> flush;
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
    // Asked after each package started and often while they are made: false starts no more,
    // and drops what has not begun its write.
    std::function<bool()> goOn;
};

// Makes packages 0 to count - 1 into .uz files as `making` says, side by side on the threads of
// `parallel` (none, or one thread: all on the caller's). Each package goes through its read,
// the stages of its making, its write and its flush, and each step's tasks are taken by the
// threads as soon as the step before it is done: a cache of many small maps keeps every core
// busy as one large map does. The caller's thread hands packages in while what is in flight
// (read and not yet written) is under a bound of a few blocks a thread, at least one package,
// and takes the finished ones in the order it gave them; `making` is asked only there, at least
// every few milliseconds. Returns how many were started or passed over before goOn said stop
// (those past it were not reached). Every package started is finished, failed or dropped
// before it returns.
int MakeUzFiles(ParallelWork* parallel, int count, const UzFileMaking& making);
