#include "uz/block_sort.h"

#include <divsufsort.h>

#include <cstdint>
#include <memory>
#include <new>

#include "util/little_endian.h"

// The library sorts with the end below every byte, the .uz order with it above. Complementing
// the bytes turns every comparison of two bytes around, and a suffix that is a prefix of
// another sorts first in the library's order and last in ours; so the .uz order of the
// block's suffixes is the library's order of the complemented block, read backwards, and the
// empty suffix, above all, is row n.
void AppendSortedBlock(std::string_view block, std::string& out) {
    const size_t n = block.size();
    const auto* bytes = reinterpret_cast<const unsigned char*>(block.data());
    std::unique_ptr<sauchar_t[]> complemented(new sauchar_t[n]);
    for (size_t i = 0; i < n; ++i) complemented[i] = static_cast<sauchar_t>(255 - bytes[i]);
    std::unique_ptr<saidx_t[]> suffixes(new saidx_t[n]);
    // It fails only for want of memory.
    if (divsufsort(complemented.get(), suffixes.get(), static_cast<saidx_t>(n)) != 0)
        throw std::bad_alloc();
    const size_t at = out.size();
    out.resize(at + 12 + n + 1);
    char* column = out.data() + at + 12;
    uint32_t first = 0, last = 0;
    for (size_t r = 0; r < n; ++r) {
        const auto suffix = static_cast<uint32_t>(suffixes[n - 1 - r]);
        if (suffix == 0) {
            last = static_cast<uint32_t>(r);
            column[r] = block[0];
        } else {
            if (suffix == 1) first = static_cast<uint32_t>(r);
            column[r] = block[suffix - 1];
        }
    }
    column[n] = block[n - 1];  // the empty suffix follows the whole block
    if (n == 1) first = 1;     // suffix 1 is the empty one
    std::string header;
    AppendLittleEndian32(header, static_cast<uint32_t>(n));
    AppendLittleEndian32(header, first);
    AppendLittleEndian32(header, last);
    out.replace(at, 12, header);
}
