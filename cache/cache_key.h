#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// What the game writes as an entry's key, and names its cached file after (key + ".uxx"): the
// package's GUID as 32 hex digits, then a hyphen and the package's generation count
// ("77C5FE37436E3AA55D7AA28CF9F82818-2"). Older indexes and hand-made ones hold the GUID
// alone.
struct CacheKey {
    std::string guid;                     // the GUID part, as written
    std::optional<uint32_t> generations;  // N of "GUID-N"; none for a bare GUID
};

// The key read as "GUID" or "GUID-N", N a decimal count; any other text is taken whole as the
// GUID part, as it was before keys had a count, so that it is still compared and reported.
CacheKey ParseCacheKey(std::string_view key);

// True for a key the game writes: 32 hex digits, alone or followed by "-N".
bool IsGameWrittenKey(std::string_view key);
