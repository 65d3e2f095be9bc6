#include "uz/uz_file.h"

#include <algorithm>
#include <cstdint>

#include "files/first_bytes.h"
#include "util/little_endian.h"
#include "uz/uz_damaged.h"
#include "uz/uz_encoding.h"
#include "uz/uz_reader.h"

namespace {

int64_t ReadCompactIndex(std::string_view file, size_t& at) {
    if (at >= file.size()) throw UzDamaged("it ends before the package's name");
    const auto first = static_cast<unsigned char>(file[at++]);
    int64_t value = first & 0x3F;
    bool more = first & 0x40;
    for (int shift = 6; more; shift += 7) {
        if (at >= file.size() || shift > 27) throw UzDamaged("the length of its name is broken");
        const auto next = static_cast<unsigned char>(file[at++]);
        value |= static_cast<int64_t>(next & 0x7F) << shift;
        more = next & 0x80;
    }
    return first & 0x80 ? -value : value;
}

}  // namespace

std::string UzFileOf(std::string_view name, std::string_view bytes, const UzTasks& tasks) {
    UzEncoding encoding(name, bytes);
    while (!encoding.done()) {
        const auto run = [&](int task) { encoding.Run(task); };
        if (tasks && encoding.tasks() > 1)
            tasks(encoding.tasks(), run);
        else
            for (int task = 0; task < encoding.tasks(); ++task) run(task);
        encoding.Advance();
    }
    return encoding.TakeFile();
}

namespace {

// Bytes in memory read as a file.
class BytesFile : public ReadableFile {
  public:
    explicit BytesFile(std::string_view bytes) : bytes_(bytes) {}
    size_t Read(char* buffer, size_t capacity) override {
        const size_t n = std::min(capacity, bytes_.size() - at_);
        std::copy_n(bytes_.data() + at_, n, buffer);
        at_ += n;
        return n;
    }

  private:
    std::string_view bytes_;
    size_t at_ = 0;
};

}  // namespace

UzContents UzContentsOf(std::string_view file, uint64_t mostBytes) {
    BytesFile in(file);
    UzReader reader(in, mostBytes);
    UzContents contents;
    contents.name = reader.name();
    contents.bytes = ReadToEnd(reader);
    return contents;
}

bool LooksLikeUz(std::string_view firstBytes) {
    return firstBytes.size() >= 4 && LittleEndian32(firstBytes.data()) == kUzSignature;
}

std::optional<std::string> UzNameOf(std::string_view firstBytes) {
    if (!LooksLikeUz(firstBytes)) return std::nullopt;
    size_t at = 4;
    int64_t length = 0;
    try {
        length = ReadCompactIndex(firstBytes, at);
    } catch (const UzDamaged&) {
        return std::nullopt;
    }
    if (length < 1 || static_cast<uint64_t>(length) > firstBytes.size() - at ||
        firstBytes[at + static_cast<size_t>(length) - 1] != '\0')
        return std::nullopt;
    return std::string(firstBytes.substr(at, static_cast<size_t>(length) - 1));
}
