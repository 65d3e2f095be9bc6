// What reading what each package needs costs over a cache of 20,000 packages: the name and import
// tables of each, against a bare loop that opens each file as the program does and reads its
// header, which any look at a package pays. Packages as the game saves them: names after the
// header, the objects' data, then the import and export tables; a dozen packages needed and 400
// more names and group imports each, as real maps have.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "bench_support.h"
#include "files/first_bytes.h"
#include "packages/package_needs.h"
#include "platform/posix/fd_readable_file.h"
#include "tests/support/package_fixture.h"

namespace {

constexpr int kPackages = 20000;
constexpr size_t kBody = 6000;
// A map's tables: some hundreds of names, and the groups of the packages it uses imported.
constexpr uint32_t kGroups = 400;

struct Cache {
    std::string folder;
    std::vector<std::string> paths;
    Cache() {
        char pattern[] = "/tmp/tarnbrook-needs-XXXXXX";
        if (!::mkdtemp(pattern)) throw std::runtime_error("no temporary folder");
        folder = pattern;
        const std::vector<std::string> needs{"Engine",     "Botpack",  "UnrealShare", "Fire",
                                             "genfluid",   "Ancient",  "ShaneChurch", "Mine",
                                             "AmbAncient", "DoorsMod", "Skybox",      "XFX"};
        for (int i = 0; i < kPackages; ++i) {
            const std::array<uint32_t, 4> guid{static_cast<uint32_t>(i), 7, 8, 9};
            const std::string bytes = PackageFixture(69, guid, PackageLikeBytes(kBody, i), 1, 0,
                                                     kPackageTag, needs, kGroups);
            const std::string path = folder + "/" + std::to_string(i) + ".uxx";
            std::ofstream(path, std::ios::binary).write(bytes.data(), bytes.size());
            paths.push_back(path);
        }
    }
    ~Cache() { std::filesystem::remove_all(folder); }
};

const Cache& TheCache() {
    static const Cache cache;
    return cache;
}

// A file opened as the Linux service opens one for reading: the descriptor and its size from
// one fstat, which every reader of a package pays.
FdReadableFile OpenAsTheProgramDoes(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info {};
    ::fstat(fd, &info);
    return FdReadableFile(fd, info);
}

void BM_BareHeaderOpens(benchmark::State& state) {
    const Cache& cache = TheCache();
    char head[kPackageHeaderBytes];
    for (auto _ : state) {
        size_t bytes = 0;
        for (const std::string& path : cache.paths) {
            FdReadableFile file = OpenAsTheProgramDoes(path);
            bytes += ReadFull(file, head, sizeof head);
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_NeedsOfEachPackage(benchmark::State& state) {
    const Cache& cache = TheCache();
    std::string head;
    for (auto _ : state) {
        size_t needs = 0;
        for (const std::string& path : cache.paths) {
            FdReadableFile file = OpenAsTheProgramDoes(path);
            head.resize(kPackageTableBytes);
            head.resize(ReadFull(file, head.data(), head.size()));
            needs +=
                ReadPackageNeeds(file, ParsePackageHeader(head), *file.Size(), head).names.size();
        }
        benchmark::DoNotOptimize(needs);
    }
}

}  // namespace

BENCHMARK(BM_BareHeaderOpens)->Iterations(3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NeedsOfEachPackage)->Iterations(3)->Unit(benchmark::kMillisecond);

static RegisterComparison needsOverHeaders(
    "the name and import tables of 20,000 packages, against opening each and reading its header",
    "BM_NeedsOfEachPackage", "BM_BareHeaderOpens", 1.5);
