#pragma once

#include <cstdio>
#include <cstdlib>

// A property of a fuzz target: when it does not hold, its file and line are named before the
// crash that libFuzzer reports.
inline void Check(bool holds, const char* file = __builtin_FILE(), int line = __builtin_LINE()) {
    if (holds) return;
    std::fprintf(stderr, "check failed at %s:%d\n", file, line);
    std::abort();
}
