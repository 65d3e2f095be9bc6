#pragma once

#include <string>
#include <string_view>

#include "util/ascii_case.h"

// A .uz2 file is named after its package: "DM-Tarnside.ut2.uz2" holds "DM-Tarnside.ut2".
constexpr std::string_view kUz2Extension = ".uz2";

// True for "<package>.uz2", the ending in any letter case, with a package name before it.
inline bool IsUz2Name(std::string_view name) {
    return name.size() > kUz2Extension.size() && EndsWithIgnoringCase(name, kUz2Extension);
}

// The package's name in a .uz2 name; empty for another name.
inline std::string PackageNameOfUz2(std::string_view name) {
    if (!IsUz2Name(name)) return "";
    return std::string(name.substr(0, name.size() - kUz2Extension.size()));
}

// The .uz2 name of a package.
inline std::string Uz2NameOf(std::string_view package) {
    return std::string(package) + std::string(kUz2Extension);
}
