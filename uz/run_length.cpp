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
