/*
 * Picks one sentence on how an installed package differs from another of the same GUID, testing
 * for damage, then generations, then size, and returning at the first that applies.
 */
#include "packages/package_difference.h"

#include "util/count_text.h"

std::string PackageDifference(const PackageHeader& header, std::optional<uint64_t> size,
                              const PackageHeader& installed, std::optional<uint64_t> installedSize,
                              const std::string& mine) {
    if (installedSize)
        if (const std::optional<std::string> damage = PackageDamage(installed, *installedSize))
            return "The installed copy is damaged: " + *damage + ".";
    // More generations count as newer: 2 installed against 3 in `header` names `mine`. Packages
    // too old to have a count go on to the size.
    if (header.generations && installed.generations &&
        *header.generations != *installed.generations)
        return "The installed copy has " +
               CountText(*installed.generations, "generation", "generations") + ", " + mine + " " +
               std::to_string(*header.generations) + ": " +
               (*installed.generations < *header.generations ? mine : "the installed one") +
               " is newer.";
    if (installedSize && size && *installedSize != *size)
        return "The installed copy is " + CountText(*installedSize, "byte", "bytes") + ", " + mine +
               " " + CountText(*size, "byte", "bytes") + ".";
    return "The installed copy is as large but holds other bytes.";
}
