#include "uz/run_length.h"

#include <algorithm>

#include "uz/uz_damaged.h"

namespace {
constexpr size_t kGroup = 5;
constexpr size_t kLongestCount = 255;
}  // namespace

std::string RunLengthEncoded(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 64 + 16);
    for (size_t i = 0; i < bytes.size();) {
        const char c = bytes[i];
        size_t end = i + 1;
        while (end < bytes.size() && bytes[end] == c) ++end;
        size_t run = end - i;
        while (run >= kGroup) {
            const size_t counted = std::min(run, kLongestCount);
            out.append(kGroup, c);
            out += static_cast<char>(counted);
            run -= counted;
        }
        out.append(run, c);
        i = end;
    }
    return out;
}

std::string RunLengthDecoded(std::string_view bytes, uint64_t mostBytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    size_t run = 0;
    int previous = -1;
    for (size_t i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        out += static_cast<char>(b);
        run = b == previous ? run + 1 : 1;
        previous = b;
        if (run < kGroup) continue;
        if (i + 1 == bytes.size()) throw UzDamaged("a run of equal bytes lacks its count");
        const auto count = static_cast<unsigned char>(bytes[++i]);
        if (count < kGroup) throw UzDamaged("a run of equal bytes counts fewer than five");
        out.append(count - kGroup, static_cast<char>(b));
        if (out.size() > mostBytes)
            throw UzDamaged("it unpacks to more than " + std::to_string(mostBytes) + " bytes");
        // The next byte begins a run of its own, whatever it is.
        run = 0;
        previous = -1;
    }
    return out;
}
