#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The first stage of .uz: after five equal bytes comes one byte counting the whole run, 5 to
// 255; a longer run is several such groups, and what is left under five stays as it is.
std::string RunLengthEncoded(std::string_view bytes);

// The stage undone; throws UzDamaged for a count under five, a group cut off at the end, or
// more than `mostBytes` bytes.
std::string RunLengthDecoded(std::string_view bytes, uint64_t mostBytes = UINT64_MAX);
