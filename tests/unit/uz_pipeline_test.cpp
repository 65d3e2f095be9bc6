// Many .uz files made side by side: each the same bytes as made alone, handed back in the order
// given whatever the sizes, a failure of one package's read or write kept to it, and a stop
// that starts no more, finishes what is being written and drops the rest.
#include "uz/uz_pipeline.h"

#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <vector>

#include "platform/posix/posix_parallel_work.h"
#include "uz/block_sort.h"
#include "uz/uz_file.h"

namespace {

std::string MapLike(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes;
    while (bytes.size() < size) {
        for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(random());
        bytes += std::string(random() % 700, 'r');
        for (int i = 0; i < 300; ++i) bytes += "Poly" + std::to_string(random() % 40) + ";";
    }
    bytes.resize(size);
    return bytes;
}

struct Batch {
    std::vector<std::string> packages, files;
    std::vector<int> flushed;
    std::vector<int> finished, failed, dropped;
    std::vector<std::string> failures;
};

// Makes every package on `threads` (1: the caller's alone); those in `unreadable` fail their
// read, those in `unwritable` their write; goOn says stop once `stopAfter` have started.
int MakeAll(Batch& run, int threads, const std::vector<int>& unreadable,
            const std::vector<int>& unwritable, int stopAfter = 1 << 30) {
    const auto has = [](const std::vector<int>& list, int i) {
        return std::find(list.begin(), list.end(), i) != list.end();
    };
    run.files.assign(run.packages.size(), "");
    run.flushed.assign(run.packages.size(), 0);
    PosixParallelWork parallel(threads);
    int started = 0;
    UzFileMaking making;
    making.start = [&](int i) -> std::optional<UzPackage> {
        ++started;
        UzPackage package;
        package.name = "CTF-Map" + std::to_string(i) + ".unr";
        package.size = run.packages[static_cast<size_t>(i)].size();
        package.read = [&, i] {
            if (has(unreadable, i)) throw std::runtime_error("unreadable " + std::to_string(i));
            return run.packages[static_cast<size_t>(i)];
        };
        package.write = [&, i](const std::string& file) {
            if (has(unwritable, i)) throw std::runtime_error("unwritable " + std::to_string(i));
            run.files[static_cast<size_t>(i)] = file;
        };
        package.flush = [&, i] { ++run.flushed[static_cast<size_t>(i)]; };
        return package;
    };
    making.finish = [&](int i) { run.finished.push_back(i); };
    making.failed = [&](int i, std::exception_ptr failure) {
        run.failed.push_back(i);
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            run.failures.push_back(e.what());
        }
    };
    making.dropped = [&](int i) { run.dropped.push_back(i); };
    making.goOn = [&] { return started < stopAfter; };
    return MakeUzFiles(threads > 1 ? &parallel : nullptr, static_cast<int>(run.packages.size()),
                       making);
}

TEST(UzPipeline, MakesEachFileAsAloneInTheOrderGiven) {
    Batch run;
    // Small and large, one of many blocks, and an empty one, so that packages pass each other
    // in their stages.
    const size_t sizes[] = {100000, 5, 3 * kUzBlockSize + 17, 0, 40000, 2000000, 300, 70000};
    for (size_t i = 0; i < std::size(sizes); ++i)
        run.packages.push_back(MapLike(sizes[i], static_cast<unsigned>(i)));
    // One thread's bound is a few blocks: the large ones go through nearly alone.
    for (int threads : {1, 4, 8}) {
        SCOPED_TRACE(threads);
        run.finished.clear();
        run.files.clear();
        EXPECT_EQ(MakeAll(run, threads, {}, {}), static_cast<int>(std::size(sizes)));
        EXPECT_EQ(run.finished, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
        EXPECT_EQ(run.flushed, std::vector<int>(std::size(sizes), 1));
        for (size_t i = 0; i < run.packages.size(); ++i)
            EXPECT_TRUE(run.files[i] ==
                        UzFileOf("CTF-Map" + std::to_string(i) + ".unr", run.packages[i]))
                << i;
    }
}

TEST(UzPipeline, AFailureIsThePackagesOwnAndAStopDropsWhatIsNotBeingWritten) {
    std::vector<std::string> packages;
    for (unsigned i = 0; i < 6; ++i) packages.push_back(MapLike(50000 + 9000 * i, i));
    for (int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        Batch run;
        run.packages = packages;
        EXPECT_EQ(MakeAll(run, threads, {1}, {4}), 6);
        EXPECT_EQ(run.finished, (std::vector<int>{0, 2, 3, 5}));
        EXPECT_EQ(run.failed, (std::vector<int>{1, 4}));
        EXPECT_EQ(run.failures, (std::vector<std::string>{"unreadable 1", "unwritable 4"}));
        EXPECT_EQ(run.flushed, (std::vector<int>{1, 0, 1, 1, 0, 1}));
        EXPECT_TRUE(run.files[5] == UzFileOf("CTF-Map5.unr", run.packages[5]));
    }

    // Stopped as the third starts, on the caller's thread alone: nothing has run, all is
    // dropped.
    Batch stopped;
    stopped.packages = packages;
    EXPECT_EQ(MakeAll(stopped, 1, {}, {}, 3), 3);
    EXPECT_TRUE(stopped.finished.empty());
    EXPECT_EQ(stopped.dropped, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(stopped.files[0].empty());

    // On threads the first may be written by then; whatever was, each package started is
    // finished, whole and flushed, or dropped with nothing written, in the order given.
    for (int attempt = 0; attempt < 20; ++attempt) {
        Batch some;
        some.packages = packages;
        EXPECT_EQ(MakeAll(some, 4, {}, {}, 3), 3);
        std::vector<int> settled = some.finished;
        settled.insert(settled.end(), some.dropped.begin(), some.dropped.end());
        std::sort(settled.begin(), settled.end());
        EXPECT_EQ(settled, (std::vector<int>{0, 1, 2}));
        for (int i : some.finished) {
            EXPECT_TRUE(
                some.files[static_cast<size_t>(i)] ==
                UzFileOf("CTF-Map" + std::to_string(i) + ".unr", packages[static_cast<size_t>(i)]));
            EXPECT_EQ(some.flushed[static_cast<size_t>(i)], 1);
        }
        for (int i : some.dropped) {
            EXPECT_TRUE(some.files[static_cast<size_t>(i)].empty());
            EXPECT_EQ(some.flushed[static_cast<size_t>(i)], 0);
        }
    }
}

}  // namespace
