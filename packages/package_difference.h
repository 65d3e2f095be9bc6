#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "packages/package_header.h"

// What differs between a package and an installed one of the same GUID whose bytes are not
// the same, in a sentence for the user: the installed copy damaged, of other generations, of
// another size, or as large with other bytes. `mine` names the other one ("the cached one",
// "this one").
std::string PackageDifference(const PackageHeader& header, std::optional<uint64_t> size,
                              const PackageHeader& installed, std::optional<uint64_t> installedSize,
                              const std::string& mine);
