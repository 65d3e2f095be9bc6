#pragma once

// The contract of ParallelWork and its WakeUps, checked against the POSIX threads by the unit
// tests and against the Win32 threads under Wine.
#include <functional>

#include "platform/parallel_work.h"

// Runs every check on `parallel`; each failure is handed to `fail` with what it was.
void CheckParallelWork(ParallelWork& parallel, const std::function<void(const char* what)>& fail);
