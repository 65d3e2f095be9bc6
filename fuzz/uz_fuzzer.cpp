// Any bytes as a .uz file, as a redirect server may serve them: the decoder gives a package or
// refuses with UzDamaged, never anything else, and never more than its bound; what it gives,
// encoded again, decodes to the same name and bytes. Reading blocks ahead and unsorting them
// side by side (here in the opposite order) gives the same bytes, or the same refusal.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "files/first_bytes.h"
#include "fuzz/fuzz_check.h"
#include "uz/uz_damaged.h"
#include "uz/uz_file.h"
#include "uz/uz_reader.h"

namespace {

// An install's bound, small enough that a file made to fill memory is refused quickly.
constexpr uint64_t kMostBytes = 16 << 20;

class BytesFile : public ReadableFile {
  public:
    explicit BytesFile(const std::string& bytes) : bytes_(bytes) {}
    size_t Read(char* buffer, size_t capacity) override {
        const size_t n = std::min(capacity, bytes_.size() - at_);
        bytes_.copy(buffer, n, at_);
        at_ += n;
        return n;
    }

  private:
    const std::string& bytes_;
    size_t at_ = 0;
};

// The package, or "damaged: " and why, read three blocks ahead.
std::string ReadAhead(const std::string& file) {
    const UzTasks backwards = [](int count, const std::function<void(int)>& task) {
        for (int i = count - 1; i >= 0; --i) task(i);
    };
    try {
        BytesFile in(file);
        UzReader reader(in, kMostBytes, backwards, 3);
        return ReadToEnd(reader);
    } catch (const UzDamaged& damage) {
        return std::string("damaged: ") + damage.what();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file(reinterpret_cast<const char*>(data), size);
    UzContents contents;
    try {
        contents = UzContentsOf(file, kMostBytes);
    } catch (const UzDamaged& damage) {
        Check(ReadAhead(file) == std::string("damaged: ") + damage.what());
        return 0;
    }
    Check(ReadAhead(file) == contents.bytes);
    Check(contents.bytes.size() <= kMostBytes);
    const UzContents again = UzContentsOf(UzFileOf(contents.name, contents.bytes));
    Check(again.name == contents.name && again.bytes == contents.bytes);
    return 0;
}
