#include "uz/run_length.h"

#include <algorithm>
#include <cstring>

#include "uz/uz_damaged.h"

namespace {
constexpr size_t kGroup = 5;
constexpr size_t kLongestCount = 255;
}  // namespace

std::string RunLengthEncoded(std::string_view bytes) {
    // Five bytes and a count stand for five to 255: at most one byte more for every five.
    std::string out(bytes.size() + bytes.size() / kGroup + 1, '\0');
    char* to = out.data();
    const char* from = bytes.data();
    const char* const end = from + bytes.size();
    while (from < end) {
        const char c = *from;
        const char* runEnd = from + 1;
        while (runEnd < end && *runEnd == c) ++runEnd;
        size_t run = static_cast<size_t>(runEnd - from);
        while (run >= kGroup) {
            const size_t counted = std::min(run, kLongestCount);
            std::memset(to, c, kGroup);
            to[kGroup] = static_cast<char>(counted);
            to += kGroup + 1;
            run -= counted;
        }
        for (; run > 0; --run) *to++ = c;
        from = runEnd;
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}
