#include "uz/huffman_stage.h"

#include <array>
#include <cstdint>
#include <vector>

#include "util/little_endian.h"
#include "uz/uz_damaged.h"

namespace {

constexpr int kLeaves = 256;
constexpr int kNodes = 2 * kLeaves - 1;

// Leaves are nodes 0 to 255, their byte values; inner nodes follow.
struct Tree {
    std::array<int, kNodes> child0{};
    std::array<int, kNodes> child1{};
    int root = 0;
    static bool IsLeaf(int node) { return node < kLeaves; }
};

// A code of up to 255 bits, its first bit in bit 0 of word 0.
struct Code {
    std::array<uint64_t, 4> words{};
    int length = 0;
};

// Bits least significant first in each byte, as the stage stores them.
class BitWriter {
  public:
    explicit BitWriter(std::string& out) : out_(out) {}
    // The `count` (at most 32) low bits of `bits`, bit 0 first; the others are zero.
    void Put(uint64_t bits, int count) {
        pending_ |= bits << filled_;
        filled_ += count;
        while (filled_ >= 8) {
            out_ += static_cast<char>(pending_ & 0xFF);
            pending_ >>= 8;
            filled_ -= 8;
        }
    }
    void Put(const Code& code) {
        if (code.length <= 32) return Put(code.words[0], code.length);
        int left = code.length;
        for (int w = 0; left > 0; ++w) {
            uint64_t word = code.words[w];
            for (int half = 0; half < 2 && left > 0; ++half) {
                const int here = left < 32 ? left : 32;
                Put(word & ((uint64_t{1} << here) - 1), here);
                word >>= 32;
                left -= here;
            }
        }
    }
    void Flush() {
        if (filled_ > 0) out_ += static_cast<char>(pending_ & 0xFF);
        pending_ = 0;
        filled_ = 0;
    }

  private:
    std::string& out_;
    uint64_t pending_ = 0;
    int filled_ = 0;
};

class BitReader {
  public:
    BitReader(std::string_view bytes, size_t at) : bytes_(bytes), at_(at * 8) {}
    int Next() {
        if (at_ >= bytes_.size() * 8) throw UzDamaged("its codes run past the end of the file");
        const int bit = (static_cast<unsigned char>(bytes_[at_ >> 3]) >> (at_ & 7)) & 1;
        ++at_;
        return bit;
    }
    size_t position() const { return at_; }

  private:
    std::string_view bytes_;
    size_t at_;
};

Tree BuildTree(const std::array<uint64_t, kLeaves>& counts) {
    Tree tree;
    std::array<uint64_t, kNodes> weight{};
    std::vector<int> list;
    list.reserve(kLeaves);
    for (int leaf = 0; leaf < kLeaves; ++leaf) {
        weight[leaf] = counts[leaf];
        list.push_back(leaf);
    }
    for (int parent = kLeaves; list.size() > 1; ++parent) {
        tree.child0[parent] = list.back();
        list.pop_back();
        tree.child1[parent] = list.back();
        list.pop_back();
        weight[parent] = weight[tree.child0[parent]] + weight[tree.child1[parent]];
        size_t at = 0;
        while (at < list.size() && weight[list[at]] >= weight[parent]) ++at;
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), parent);
    }
    tree.root = list.front();
    return tree;
}

void PutTree(const Tree& tree, int node, BitWriter& bits) {
    if (Tree::IsLeaf(node)) {
        bits.Put(0, 1);
        bits.Put(static_cast<uint64_t>(node), 8);
        return;
    }
    bits.Put(1, 1);
    PutTree(tree, tree.child0[node], bits);
    PutTree(tree, tree.child1[node], bits);
}

void CodesOf(const Tree& tree, int node, Code path, std::array<Code, kLeaves>& codes) {
    if (Tree::IsLeaf(node)) {
        codes[node] = path;
        return;
    }
    Code one = path;
    one.words[path.length / 64] |= uint64_t{1} << (path.length % 64);
    ++path.length;
    ++one.length;
    CodesOf(tree, tree.child0[node], path, codes);
    CodesOf(tree, tree.child1[node], one, codes);
}

// Reads a subtree in pre-order; counts the leaves seen, each value once.
int ReadTree(BitReader& bits, Tree& tree, int& nextInner, std::array<bool, kLeaves>& seen) {
    if (bits.Next() == 0) {
        int value = 0;
        for (int b = 0; b < 8; ++b) value |= bits.Next() << b;
        if (seen[value]) throw UzDamaged("its code tree holds a byte value twice");
        seen[value] = true;
        return value;
    }
    if (nextInner >= kNodes) throw UzDamaged("its code tree has more than 256 leaves");
    const int node = nextInner++;
    tree.child0[node] = ReadTree(bits, tree, nextInner, seen);
    tree.child1[node] = ReadTree(bits, tree, nextInner, seen);
    return node;
}

}  // namespace

std::string HuffmanEncoded(std::string_view bytes) {
    std::array<uint64_t, kLeaves> counts{};
    for (char c : bytes) ++counts[static_cast<unsigned char>(c)];
    const Tree tree = BuildTree(counts);
    std::array<Code, kLeaves> codes{};
    CodesOf(tree, tree.root, Code{}, codes);
    std::string out;
    out.reserve(bytes.size() / 2 + 512);
    AppendLittleEndian32(out, static_cast<uint32_t>(bytes.size()));
    BitWriter bits(out);
    PutTree(tree, tree.root, bits);
    for (char c : bytes) bits.Put(codes[static_cast<unsigned char>(c)]);
    bits.Flush();
    return out;
}
