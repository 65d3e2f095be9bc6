#include "uz/move_to_front.h"

#include <immintrin.h>

#include <cstring>
#include <numeric>

MoveToFrontList FirstMoveToFrontList() {
    MoveToFrontList list{};
    std::iota(list.begin(), list.end(), 0);
    return list;
}

UsedValues UsedLastFirst(std::string_view bytes) {
    UsedValues used;
    std::array<bool, 256> seen{};
    for (size_t i = bytes.size(); i-- > 0 && used.count < used.values.size();) {
        const auto value = static_cast<unsigned char>(bytes[i]);
        if (seen[value]) continue;
        seen[value] = true;
        used.values[used.count++] = value;
    }
    return used;
}

MoveToFrontList MoveToFrontListAfter(const UsedValues& used, const MoveToFrontList& before) {
    MoveToFrontList after = used.values;
    std::array<bool, 256> seen{};
    for (size_t i = 0; i < used.count; ++i) seen[used.values[i]] = true;
    size_t filled = used.count;
    for (unsigned char value : before)
        if (!seen[value]) after[filled++] = value;
    return after;
}

namespace {

// Finds `value` in the list and moves it to the front in one pass, sixteen places at a time:
// each run of sixteen is read, searched, and written back one place further on, carrying its
// last byte into the next; the run that holds the value moves only the places before it. The
// value's place is returned. SSE2, which every processor the programs run on has.
__attribute__((target("sse2"))) size_t MoveToFront(MoveToFrontList& list, unsigned char value) {
    const __m128i wanted = _mm_set1_epi8(static_cast<char>(value));
    const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i carry = _mm_cvtsi32_si128(value);
    for (size_t at = 0;; at += 16) {
        auto* sixteen = reinterpret_cast<__m128i*>(list.data() + at);
        const __m128i chunk = _mm_loadu_si128(sixteen);
        const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, wanted));
        const __m128i moved = _mm_or_si128(_mm_slli_si128(chunk, 1), carry);
        if (found) {
            const int place = __builtin_ctz(static_cast<unsigned>(found));
            const __m128i after = _mm_cmpgt_epi8(places, _mm_set1_epi8(static_cast<char>(place)));
            _mm_storeu_si128(
                sixteen, _mm_or_si128(_mm_and_si128(after, chunk), _mm_andnot_si128(after, moved)));
            return at + static_cast<size_t>(place);
        }
        _mm_storeu_si128(sixteen, moved);
        carry = _mm_srli_si128(chunk, 15);
    }
}

// The places before `place` moved one further on, sixteen at a time, and `value` put first.
__attribute__((target("sse2"))) void ShiftInFront(MoveToFrontList& list, size_t place,
                                                  unsigned char value) {
    const __m128i places = _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    __m128i carry = _mm_cvtsi32_si128(value);
    for (size_t at = 0;; at += 16) {
        auto* sixteen = reinterpret_cast<__m128i*>(list.data() + at);
        const __m128i chunk = _mm_loadu_si128(sixteen);
        const __m128i moved = _mm_or_si128(_mm_slli_si128(chunk, 1), carry);
        if (place < at + 16) {
            const __m128i after =
                _mm_cmpgt_epi8(places, _mm_set1_epi8(static_cast<char>(place - at)));
            _mm_storeu_si128(
                sixteen, _mm_or_si128(_mm_and_si128(after, chunk), _mm_andnot_si128(after, moved)));
            return;
        }
        _mm_storeu_si128(sixteen, moved);
        carry = _mm_srli_si128(chunk, 15);
    }
}

// With AVX2 each value's place is kept rather than the list, less 128 so that signed bytes
// order them, and moving a value to the front is one pass over all 256 places with no branch:
// each place before its own goes one on, and its own, the one place equal to it, becomes 0. A
// pass waits for the one before it, so the bytes are taken as two halves side by side, the
// second from the list the first leaves (UsedLastFirst), and their passes interleave.
using Places = signed char[256];

__attribute__((target("avx2"), always_inline)) inline unsigned char MoveToFrontAt(
    Places& places, unsigned char value) {
    const signed char place = places[value];
    const __m256i its = _mm256_set1_epi8(place);
    const __m256i front = _mm256_set1_epi8(static_cast<char>(0x80));
    for (int k = 0; k < 8; ++k) {
        auto* chunk = reinterpret_cast<__m256i*>(places + 32 * k);
        const __m256i these = _mm256_load_si256(chunk);
        const __m256i on = _mm256_sub_epi8(these, _mm256_cmpgt_epi8(its, these));
        _mm256_store_si256(chunk, _mm256_blendv_epi8(on, front, _mm256_cmpeq_epi8(its, these)));
    }
    return static_cast<unsigned char>(place ^ 0x80);
}

__attribute__((target("avx2"))) void MoveToFrontInHalves(std::string& bytes, MoveToFrontList& list,
                                                         ByteCounts& counts) {
    const size_t half = bytes.size() / 2;
    auto* const first = reinterpret_cast<unsigned char*>(bytes.data());
    unsigned char* const second = first + half;
    const MoveToFrontList secondList =
        MoveToFrontListAfter(UsedLastFirst(std::string_view(bytes).substr(0, half)), list);
    alignas(32) Places places[2];
    for (int at = 0; at < 256; ++at) {
        places[0][list[at]] = static_cast<signed char>(at ^ 0x80);
        places[1][secondList[at]] = static_cast<signed char>(at ^ 0x80);
    }
    for (size_t i = 0; i < half; ++i) {
        first[i] = MoveToFrontAt(places[0], first[i]);
        second[i] = MoveToFrontAt(places[1], second[i]);
        ++counts[first[i]];
        ++counts[second[i]];
    }
    // The second half is a byte longer when the bytes are odd.
    for (size_t i = half; i < bytes.size() - half; ++i) {
        second[i] = MoveToFrontAt(places[1], second[i]);
        ++counts[second[i]];
    }
    for (int value = 0; value < 256; ++value)
        list[static_cast<unsigned char>(places[1][value] ^ 0x80)] =
            static_cast<unsigned char>(value);
}

// Asked on the first use, not while the program starts: the processor's description is read by
// a constructor of the runtime, which may run after those of this file.
bool HasAvx2() {
    static const bool avx2 = __builtin_cpu_supports("avx2");
    return avx2;
}

}  // namespace

unsigned char MoveToFrontDecode(MoveToFrontList& list, size_t place) {
    const unsigned char value = list[place];
    if (place > 0) ShiftInFront(list, place, value);
    return value;
}

void MoveToFrontEncode(std::string& bytes, MoveToFrontList& list, ByteCounts& counts, bool widest) {
    if (widest && HasAvx2()) {
        MoveToFrontInHalves(bytes, list, counts);
        return;
    }
    // Runs of one value, common after the block sort, cost no search.
    unsigned char front = list[0];
    for (char& c : bytes) {
        const auto value = static_cast<unsigned char>(c);
        if (value == front) {
            c = 0;
            ++counts[0];
            continue;
        }
        const size_t at = MoveToFront(list, value);
        front = value;
        c = static_cast<char>(at);
        ++counts[at];
    }
}
