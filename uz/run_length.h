#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The first stage of .uz: after five equal bytes comes one byte counting the whole run, 5 to
// 255; a longer run is several such groups, and what is left under five stays as it is.
std::string RunLengthEncoded(std::string_view bytes);

// UzReader undoes the stage as it reads.
