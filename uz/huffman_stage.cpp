#include "uz/huffman_stage.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "util/little_endian.h"

namespace {

constexpr int kLeaves = 256;
constexpr int kNodes = 2 * kLeaves - 1;

bool IsLeaf(int node) {
    return node < kLeaves;
}

// Bits least significant first in each byte, one at a time: for the tree alone.
class BitWriter {
  public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void Put(unsigned bits, int count) {
        for (int i = 0; i < count; ++i) {
            if (filled_ == 0) out_ += '\0';
            if ((bits >> i) & 1) out_.back() = static_cast<char>(out_.back() | (1 << filled_));
            filled_ = (filled_ + 1) % 8;
        }
    }

  private:
    std::string& out_;
    int filled_ = 0;
};

void PutTree(const std::array<int, kNodes>& child0, const std::array<int, kNodes>& child1, int node,
             BitWriter& bits) {
    if (IsLeaf(node)) {
        bits.Put(0, 1);
        bits.Put(static_cast<unsigned>(node), 8);
        return;
    }
    bits.Put(1, 1);
    PutTree(child0, child1, child0[node], bits);
    PutTree(child0, child1, child1[node], bits);
}

// The low `bytes` bytes of `value`, least significant first: one store where the processor
// is little-endian.
void Store(char* at, uint64_t value, size_t bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
    std::memcpy(at, &value, bytes);
#else
    for (size_t i = 0; i < bytes; ++i) at[i] = static_cast<char>(value >> (8 * i));
#endif
}

}  // namespace

HuffmanCodes::HuffmanCodes(const ByteCounts& counts) {
    // Leaves are nodes 0 to 255, their byte values; inner nodes follow.
    std::array<uint64_t, kNodes> weight{};
    std::vector<int> list;
    list.reserve(kLeaves);
    for (int leaf = 0; leaf < kLeaves; ++leaf) {
        weight[leaf] = counts[leaf];
        list.push_back(leaf);
    }
    for (int parent = kLeaves; list.size() > 1; ++parent) {
        child0_[parent] = list.back();
        list.pop_back();
        child1_[parent] = list.back();
        list.pop_back();
        weight[parent] = weight[child0_[parent]] + weight[child1_[parent]];
        size_t at = 0;
        while (at < list.size() && weight[list[at]] >= weight[parent]) ++at;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), parent);
    }
    root_ = list.front();
    Walk(root_, Code{});
    for (int leaf = 0; leaf < kLeaves; ++leaf) {
        longest_ = std::max(longest_, codes_[leaf].length);
        short_[leaf] = static_cast<uint32_t>(codes_[leaf].words[0]);
        lengths_[leaf] = static_cast<unsigned char>(codes_[leaf].length);
    }
}

void HuffmanCodes::Walk(int node, Code path) {
    if (IsLeaf(node)) {
        codes_[node] = path;
        return;
    }
    Code one = path;
    one.words[path.length / 64] |= uint64_t{1} << (path.length % 64);
    ++path.length;
    ++one.length;
    Walk(child0_[node], path);
    Walk(child1_[node], one);
}

std::string HuffmanCodes::Head(uint32_t total) const {
    std::string out;
    AppendLittleEndian32(out, total);
    BitWriter bits(out);
    PutTree(child0_, child1_, root_, bits);
    return out;
}

uint64_t HuffmanCodes::BitsFor(const ByteCounts& counts) const {
    uint64_t bits = 0;
    for (int value = 0; value < kLeaves; ++value)
        bits += counts[value] * static_cast<uint64_t>(codes_[value].length);
    return bits;
}

std::string HuffmanCodes::Encode(std::string_view bytes, int phase, uint64_t bits) const {
    const size_t size = static_cast<size_t>((static_cast<uint64_t>(phase) + bits + 7) / 8);
    // Room for whole words past the end, cut off at the end.
    std::string out(size + 8, '\0');
    char* at = out.data();
    uint64_t pending = 0;
    int filled = phase;
    if (longest_ <= 32) {
        // Fewer than 8 bits wait between codes, and a code adds at most 32: each is put in
        // with no branch, its whole bytes passed on.
        for (char c : bytes) {
            const auto value = static_cast<unsigned char>(c);
            pending |= static_cast<uint64_t>(short_[value]) << filled;
            filled += lengths_[value];
            Store(at, pending, 8);
            at += filled >> 3;
            pending >>= filled & ~7;
            filled &= 7;
        }
        Store(at, pending, 8);
        out.resize(size);
        return out;
    }
    // Fewer than 32 bits wait between codes; a code adds at most 32 at a time.
    const auto put = [&](uint64_t code, int length) {
        pending |= code << filled;
        filled += length;
        if (filled >= 32) {
            Store(at, pending, 4);
            at += 4;
            pending >>= 32;
            filled -= 32;
        }
    };
    for (char c : bytes) {
        const Code& code = codes_[static_cast<unsigned char>(c)];
        for (int done = 0; done < code.length; done += 32) {
            const int here = code.length - done < 32 ? code.length - done : 32;
            const uint64_t word = code.words[done / 64] >> (done % 64);
            put(word & ((uint64_t{1} << here) - 1), here);
        }
    }
    Store(at, pending, 8);
    out.resize(size);
    return out;
}

void AppendBitsAt(std::string& stream, std::string_view piece, int phase) {
    if (piece.empty()) return;
    if (phase == 0) {
        stream += piece;
        return;
    }
    stream.back() = static_cast<char>(stream.back() | piece[0]);
    stream.append(piece.data() + 1, piece.size() - 1);
}
