// The threads of the Linux command line, held to the contract that the Win32 threads are held
// to under Wine.
#include "platform/posix/posix_parallel_work.h"

#include <gtest/gtest.h>

#include "tests/contract/parallel_work_contract.h"

TEST(PosixParallelWork, HoldsTheContract) {
    for (int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        PosixParallelWork parallel(threads);
        CheckParallelWork(parallel, [](const char* what) { ADD_FAILURE() << what; });
    }
}
