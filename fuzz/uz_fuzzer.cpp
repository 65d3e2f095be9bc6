// Any bytes as a .uz file, as a redirect server may serve them: the decoder gives a package or
// refuses with UzDamaged, never anything else, and never more than its bound; what it gives,
// encoded again, decodes to the same name and bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_check.h"
#include "uz/uz_damaged.h"
#include "uz/uz_file.h"

namespace {

// An install's bound, small enough that a file made to fill memory is refused quickly.
constexpr uint64_t kMostBytes = 16 << 20;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    UzContents contents;
    try {
        contents = UzContentsOf(file, kMostBytes);
    } catch (const UzDamaged&) {
        return 0;
    }
    Check(contents.bytes.size() <= kMostBytes);
    const UzContents again = UzContentsOf(UzFileOf(contents.name, contents.bytes));
    Check(again.name == contents.name && again.bytes == contents.bytes);
    return 0;
}
