#pragma once

#include <string>
#include <string_view>

#include "util/ascii_case.h"

// A .uz file is named after its package with ".uz" added: "CTF-Face.unr.uz".
constexpr std::string_view kUzExtension = ".uz";

inline bool IsUzName(std::string_view name) {
    return name.size() > kUzExtension.size() && EndsWithIgnoringCase(name, kUzExtension);
}

// The package's name of a .uz file's name; empty for a name that is none.
inline std::string PackageNameOfUz(std::string_view name) {
    if (!IsUzName(name)) return "";
    return std::string(name.substr(0, name.size() - kUzExtension.size()));
}
