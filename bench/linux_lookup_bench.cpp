// `tarnbrook check` on Linux over a real folder: 20,000 cached packages, half of them installed
// byte for byte, and 20,000 stale lines whose cached files the game purged. Every stale line
// and every package not installed is a lookup of a name that is missing as spelled, which the
// Linux service must look for in any letter case. Against a bare loop of the same opens: each
// cached file and each installed one tried and its header read, each equal pair read whole.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "bench_support.h"
#include "cache/cache_key.h"
#include "cache/package_classifier.h"
#include "cli/cli_run.h"
#include "platform/posix/posix_file_inspector.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_parallel_work.h"
#include "platform/windows_1252.h"
#include "tests/support/package_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kEntries = 20000;
constexpr int kStale = 20000;
constexpr size_t kBody = 3000;

// The console of the Linux program, its output kept from the terminal.
class QuietConsole : public Console {
  public:
    explicit QuietConsole(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}
    std::vector<std::string> Arguments() override { return arguments_; }
    FileSystem& files() override { return files_; }
    FileInspector& inspector() override { return inspector_; }
    AnsiCodePage& codePage() override { return codePage_; }
    ParallelWork& parallel() override { return parallel_; }
    void WriteOut(const std::string& text) override { out += text.size(); }
    void WriteError(const std::string& text) override { err += text; }
    bool ErrorIsTerminal() override { return false; }
    bool InputIsTerminal() override { return false; }
    std::optional<std::string> ReadLine() override { return std::nullopt; }
    std::vector<std::string> UsualIndexPaths() override { return {}; }
    std::string PathFromUser(const std::string& path) override { return WindowsPathOf(path); }
    std::string TextForUser(const std::string& text) override { return PosixPathOf(text); }

    size_t out = 0;
    std::string err;

  private:
    std::vector<std::string> arguments_;
    PosixFileSystem files_;
    PosixFileInspector inspector_;
    Windows1252CodePage codePage_;
    PosixParallelWork parallel_;
};

struct Game {
    std::string root;                // the game folder
    std::vector<std::string> paths;  // every cached file and installed file the survey tries
    std::vector<std::pair<std::string, std::string>> equalPairs;

    Game() {
        char folder[] = "/tmp/tarnbrook-lookups-XXXXXX";
        if (!::mkdtemp(folder)) throw std::runtime_error("no scratch folder");
        root = std::string(folder) + "/UT2004";
        for (const char* name : {"Cache", "Animations", "KarmaData", "Maps", "Music", "Sounds",
                                 "StaticMeshes", "System", "Textures", "Prefabs"})
            fs::create_directories(root + "/" + name);
        std::string index = GenerateIndex(kEntries);
        for (int i = 0; i < kStale; ++i)
            index += GeneratedKey(kEntries + i) + "=" + GeneratedFileName(kEntries + i) + "\r\n";
        std::ofstream(root + "/Cache/cache.ini", std::ios::binary) << index;
        for (int i = 0; i < kEntries + kStale; ++i) {
            const std::string key = GeneratedKey(i);
            const std::string cached = root + "/Cache/" + key + ".uxx";
            paths.push_back(cached);
            if (i >= kEntries) continue;  // purged by the game
            const CacheKey parsed = ParseCacheKey(key);
            std::array<uint32_t, 4> guid{};
            for (size_t part = 0; part < 4; ++part)
                guid[part] =
                    static_cast<uint32_t>(std::stoul(parsed.guid.substr(part * 8, 8), nullptr, 16));
            const std::string package =
                PackageFixture(128, guid, PackageLikeBytes(kBody, static_cast<unsigned>(i)),
                               parsed.generations.value_or(1));
            std::ofstream(cached, std::ios::binary) << package;
            const std::string_view kind =
                PackageClassifier::Classic().FolderForPackage(GeneratedFileName(i));
            if (kind == kNoFolder) continue;
            const std::string installed =
                root + "/" + std::string(kind) + "/" + GeneratedFileName(i);
            if (i % 2 == 0) {
                std::ofstream(installed, std::ios::binary) << package;
                equalPairs.emplace_back(cached, installed);
            }
            paths.push_back(installed);
        }
    }
    ~Game() { fs::remove_all(fs::path(root).parent_path()); }
};

Game& Setup() {
    static Game game;
    return game;
}

void BM_BareOpensOfACheck(benchmark::State& state) {
    Game& game = Setup();
    std::vector<char> a(64 * 1024), b(64 * 1024);
    char header[64];
    for (auto _ : state) {
        size_t read = 0;
        for (const std::string& path : game.paths) {
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            if (fd < 0) continue;  // purged, or not installed
            const ssize_t got = ::read(fd, header, sizeof header);
            if (got > 0) read += static_cast<size_t>(got);
            ::close(fd);
        }
        for (const auto& [cached, installed] : game.equalPairs)
            read += ReadWhole(cached, a) + ReadWhole(installed, b);
        benchmark::DoNotOptimize(read);
    }
}

void BM_CheckOnLinux(benchmark::State& state) {
    Game& game = Setup();
    for (auto _ : state) {
        QuietConsole console({"--game", game.root, "check"});
        if (RunCli(console.Arguments(), console) != kCliDone) state.SkipWithError("check failed");
        if (console.err.find(std::to_string(kEntries + kStale) + " entries") == std::string::npos)
            state.SkipWithError(("check said: " + console.err).c_str());
        benchmark::DoNotOptimize(console.out);
    }
}

}  // namespace

BENCHMARK(BM_BareOpensOfACheck)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CheckOnLinux)->Unit(benchmark::kMillisecond);

static RegisterComparison linuxCheck(
    "tarnbrook check on Linux: 20,000 cached packages (half installed) and 20,000 stale lines, "
    "against a bare loop of the same opens",
    "BM_CheckOnLinux", "BM_BareOpensOfACheck", 1.5);
