#pragma once

#include <cstdio>

// Plain checks for the Win32 test programs: a failure is printed and counted, and the
// program's exit code says whether any check failed.
inline int& FailureCount() {
    static int failures = 0;
    return failures;
}

#define CHECK(condition)                                                     \
    do {                                                                     \
        if (!(condition)) {                                                  \
            std::printf("FAIL %s:%d: %s\n", __FILE__, __LINE__, #condition); \
            ++FailureCount();                                                \
        }                                                                    \
    } while (0)

#define CHECK_CASE(condition, name)                                                       \
    do {                                                                                  \
        if (!(condition)) {                                                               \
            std::printf("FAIL %s:%d: [%s] %s\n", __FILE__, __LINE__, (name), #condition); \
            ++FailureCount();                                                             \
        }                                                                                 \
    } while (0)
