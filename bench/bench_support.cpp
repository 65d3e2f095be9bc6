#include "bench_support.h"

#include <random>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <stdexcept>

namespace {

constexpr const char* kSuffixes[] = {".ut2", ".utx", ".u", ".uax", ".usx", ".ogg", ".ukx", ".int"};

}  // namespace

std::string GeneratedKey(int i) {
    // A fixed scramble of i, so that GUIDs look random but the run is repeatable; then the
    // generation count, as the game writes a key.
    unsigned long long x = 0x9E3779B97F4A7C15ull * static_cast<unsigned long long>(i + 1);
    char text[48];
    std::snprintf(text, sizeof(text), "%016llX%016llX-%d", x, x ^ 0xD1B54A32D192ED03ull, 1 + i % 7);
    return text;
}

std::string GeneratedFileName(int i) {
    char text[32];
    std::snprintf(text, sizeof(text), "Pkg%06d", i);
    return text + std::string(kSuffixes[i % (sizeof(kSuffixes) / sizeof(kSuffixes[0]))]);
}

std::string GenerateIndex(int entries) {
    std::string out = "[Cache]\r\n";
    out.reserve(static_cast<size_t>(entries) * 54);
    for (int i = 0; i < entries; ++i) out += GeneratedKey(i) + "=" + GeneratedFileName(i) + "\r\n";
    return out;
}

std::vector<Comparison>& Comparisons() {
    static std::vector<Comparison> all;
    return all;
}

void CreateEmptyFiles(const std::vector<std::string>& hostPaths) {
    for (const std::string& path : hostPaths) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0) throw std::runtime_error("cannot create " + path);
        ::close(fd);
    }
}

size_t ReadWhole(const std::string& path, std::vector<char>& into) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot open " + path);
    size_t size = 0;
    for (ssize_t got; (got = ::read(fd, into.data() + size, into.size() - size)) > 0;)
        size += static_cast<size_t>(got);
    ::close(fd);
    return size;
}

void RemoveFiles(const std::vector<std::string>& hostPaths) {
    for (const std::string& path : hostPaths)
        if (::unlink(path.c_str()) != 0) throw std::runtime_error("cannot remove " + path);
}

std::string PackageLikeBytes(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes;
    bytes.reserve(size);
    while (bytes.size() < size) {
        for (int i = 0; i < 8192; ++i) bytes += static_cast<char>(random() & 0xFF);
        for (int i = 0; bytes.size() < size && i < 256; ++i)
            bytes += "Texture" + std::to_string(i % 37) + ".Mip" + std::to_string(i % 5) + ";";
    }
    bytes.resize(size);
    return bytes;
}
