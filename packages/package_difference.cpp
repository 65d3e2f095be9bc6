#include "packages/package_difference.h"

namespace {

std::string Count(uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

}  // namespace

std::string PackageDifference(const PackageHeader& header, std::optional<uint64_t> size,
                              const PackageHeader& installed, std::optional<uint64_t> installedSize,
                              const std::string& mine) {
    if (installedSize)
        if (const std::optional<std::string> damage = PackageDamage(installed, *installedSize))
            return "The installed copy is damaged: " + *damage + ".";
    if (header.generations && installed.generations &&
        *header.generations != *installed.generations)
        return "The installed copy has " +
               Count(*installed.generations, "generation", "generations") + ", " + mine + " " +
               std::to_string(*header.generations) + ": " +
               (*installed.generations < *header.generations ? mine : "the installed one") +
               " is newer.";
    if (installedSize && size && *installedSize != *size)
        return "The installed copy is " + Count(*installedSize, "byte", "bytes") + ", " + mine +
               " " + Count(*size, "byte", "bytes") + ".";
    return "The installed copy is as large but holds other bytes.";
}
