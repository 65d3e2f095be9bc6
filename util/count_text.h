#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// "1 entry", "2 entries": a count and the word that goes with it.
inline std::string CountText(uint64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}
