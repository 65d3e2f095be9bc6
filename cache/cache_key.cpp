/*
 * Splits a key into its GUID and generation count, and tells whether a key has the game's form. A
 * key failing any check comes back whole, without a count.
 */
#include "cache/cache_key.h"

#include <cctype>

namespace {

constexpr size_t kGuidDigits = 32;

bool AllHex(std::string_view text) {
    for (char c : text)
        if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
    return true;
}

}  // namespace

CacheKey ParseCacheKey(std::string_view key) {
    CacheKey parsed{std::string(key), std::nullopt};
    // The shortest key with a count has 34 characters: 32 digits, the hyphen and one digit.
    if (key.size() < kGuidDigits + 2 || key[kGuidDigits] != '-') return parsed;
    const std::string_view guid = key.substr(0, kGuidDigits);
    const std::string_view count = key.substr(kGuidDigits + 1);
    // Nine digits reach at most 999999999, so n cannot overflow.
    if (!AllHex(guid) || count.size() > 9) return parsed;
    uint32_t n = 0;
    for (char c : count) {
        if (c < '0' || c > '9') return parsed;
        n = n * 10 + static_cast<uint32_t>(c - '0');
    }
    parsed.guid = std::string(guid);
    parsed.generations = n;
    return parsed;
}

bool IsGameWrittenKey(std::string_view key) {
    if (key.size() == kGuidDigits) return AllHex(key);
    return ParseCacheKey(key).generations.has_value();
}
