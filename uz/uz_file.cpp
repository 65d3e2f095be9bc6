#include "uz/uz_file.h"

#include <cstdint>
#include <exception>
#include <vector>

#include <algorithm>
#include "files/first_bytes.h"
#include "util/little_endian.h"
#include "uz/block_sort.h"
#include "uz/huffman_stage.h"
#include "uz/move_to_front.h"
#include "uz/run_length.h"
#include "uz/uz_damaged.h"
#include "uz/uz_reader.h"

namespace {

// The engine's compact index: a sign bit, a bit for more, six bits of value; then bytes of a
// bit for more and seven bits of value.
void AppendCompactIndex(std::string& out, int64_t value) {
    uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
    unsigned char first = static_cast<unsigned char>(magnitude & 0x3F);
    if (value < 0) first |= 0x80;
    magnitude >>= 6;
    if (magnitude) first |= 0x40;
    out += static_cast<char>(first);
    while (magnitude) {
        unsigned char next = static_cast<unsigned char>(magnitude & 0x7F);
        magnitude >>= 7;
        if (magnitude) next |= 0x80;
        out += static_cast<char>(next);
    }
}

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
    std::string out;
    AppendLittleEndian32(out, kUzSignature);
    AppendCompactIndex(out, static_cast<int64_t>(name.size() + 1));
    out += name;
    out += '\0';
    const std::string runs = RunLengthEncoded(bytes);
    std::string sorted;
    sorted.reserve(runs.size() + runs.size() / kUzBlockSize * 13 + 13);
    const size_t blocks = (runs.size() + kUzBlockSize - 1) / kUzBlockSize;
    if (tasks && blocks > 1) {
        // Each block is sorted on its own, then they follow one another in order.
        std::vector<std::string> parts(blocks);
        std::vector<std::exception_ptr> failures(blocks);
        tasks(static_cast<int>(blocks), [&](int i) {
            const size_t b = static_cast<size_t>(i);
            try {
                AppendSortedBlock(std::string_view(runs).substr(b * kUzBlockSize, kUzBlockSize),
                                  parts[b]);
            } catch (...) {
                failures[b] = std::current_exception();
            }
        });
        for (size_t b = 0; b < blocks; ++b) {
            if (failures[b]) std::rethrow_exception(failures[b]);
            sorted += parts[b];
            std::string().swap(parts[b]);
        }
    } else {
        for (size_t at = 0; at < runs.size(); at += kUzBlockSize)
            AppendSortedBlock(std::string_view(runs).substr(at, kUzBlockSize), sorted);
    }
    MoveToFrontEncode(sorted);
    out += HuffmanEncoded(sorted);
    return out;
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
