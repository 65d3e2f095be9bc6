// Any bytes as a package, as a download or a server may bring them: the name and import tables
// are read, or refused as damage with a reason, never anything else; what they give is each
// needed package once, no more of them than the table has imports.
#include <cstdint>
#include <string>
#include <unordered_set>

#include "fuzz/fuzz_check.h"
#include "packages/package_needs.h"
#include "tests/support/memory_file.h"
#include "util/ascii_case.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const PackageHeader header = ParsePackageHeader(bytes);
    if (header.kind != PackageHeader::Kind::Package) return 0;
    MemoryFile file(bytes, 61);
    const PackageNeeds needs = ReadPackageNeeds(file, header, bytes.size());
    // With the first bytes read already, as a caller reads them with the header: the same.
    MemoryFile again(bytes, 61);
    const std::string first = bytes.substr(0, bytes.size() / 2);
    again.Seek(first.size());
    const PackageNeeds primed = ReadPackageNeeds(again, header, bytes.size(), first);
    Check(primed.names == needs.names && primed.damage == needs.damage);
    if (needs.damage) {
        Check(!needs.damage->empty() && needs.names.empty());
        return 0;
    }
    Check(needs.names.size() <= header.imports.count);
    std::unordered_set<std::string> seen;
    for (const std::string& name : needs.names) Check(seen.insert(AsciiUppercased(name)).second);
    return 0;
}
