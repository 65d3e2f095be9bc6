#include "uz/run_length.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstring>

#include "uz/uz_damaged.h"

namespace {
constexpr size_t kGroup = 5;
constexpr size_t kLongestCount = 255;

// Where, from `from`, the first five equal bytes in a row begin: the bytes before them are
// copied as they are. Sixteen places are looked at a time; `end` is the stream's. SSE2, which
// every processor the programs run on has.
__attribute__((target("sse2"))) const char* FirstRun(const char* from, const char* end) {
    for (; end - from >= static_cast<std::ptrdiff_t>(16 + kGroup - 1); from += 16) {
        const __m128i at = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from));
        __m128i same =
            _mm_cmpeq_epi8(at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 1)));
        for (size_t k = 2; k < kGroup; ++k)
            same = _mm_and_si128(
                same,
                _mm_cmpeq_epi8(at, _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + k))));
        if (const int found = _mm_movemask_epi8(same))
            return from + __builtin_ctz(static_cast<unsigned>(found));
    }
    for (; end - from >= static_cast<std::ptrdiff_t>(kGroup); ++from)
        if (std::all_of(from + 1, from + kGroup, [&](char c) { return c == *from; })) return from;
    return end;
}

}  // namespace

std::string RunLengthEncoded(std::string_view bytes) {
    // Five bytes and a count stand for five to 255: at most one byte more for every five.
    std::string out(bytes.size() + bytes.size() / kGroup + 1, '\0');
    char* to = out.data();
    const char* from = bytes.data();
    const char* const end = from + bytes.size();
    while (from < end) {
        // Shorter runs are written as they stand.
        const char* const run = FirstRun(from, end);
        std::memcpy(to, from, static_cast<size_t>(run - from));
        to += run - from;
        if (run == end) break;
        const char c = *run;
        const char* runEnd = run + kGroup;
        while (runEnd < end && *runEnd == c) ++runEnd;
        size_t left = static_cast<size_t>(runEnd - run);
        while (left >= kGroup) {
            const size_t counted = std::min(left, kLongestCount);
            std::memset(to, c, kGroup);
            to[kGroup] = static_cast<char>(counted);
            to += kGroup + 1;
            left -= counted;
        }
        for (; left > 0; --left) *to++ = c;
        from = runEnd;
    }
    out.resize(static_cast<size_t>(to - out.data()));
    return out;
}
