#include "uz/move_to_front.h"

#include <emmintrin.h>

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

}  // namespace

unsigned char MoveToFrontDecode(MoveToFrontList& list, size_t place) {
    const unsigned char value = list[place];
    if (place > 0) ShiftInFront(list, place, value);
    return value;
}

void MoveToFrontEncode(std::string& bytes, MoveToFrontList& list, ByteCounts& counts) {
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
