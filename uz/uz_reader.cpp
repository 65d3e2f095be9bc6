#include "uz/uz_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "files/first_bytes.h"
#include "uz/block_sort.h"
#include "uz/uz_damaged.h"
#include "uz/uz_file.h"

namespace {

constexpr int kLeaves = 256;
constexpr int kNodes = 2 * kLeaves - 1;
constexpr size_t kChunk = 64 * 1024;
// Five equal bytes are followed by the count of the whole run.
constexpr size_t kGroup = 5;
// No real package name is longer; a longer one is a damaged length.
constexpr int64_t kLongestName = 4096;

}  // namespace

UzReader::UzReader(ReadableFile& in, uint64_t mostBytes, UzTasks tasks, int blocksAhead)
    : in_(in),
      mostBytes_(mostBytes),
      tasks_(std::move(tasks)),
      blocksAhead_(std::max(blocksAhead, 1)),
      chunk_(kChunk) {
    list_ = FirstMoveToFrontList();
    const auto byte = [&](const char* where) {
        if (!MoreInput()) throw UzDamaged(where);
        return static_cast<unsigned char>(chunk_[chunkAt_++]);
    };
    const auto int32 = [&](const char* where) {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(byte(where)) << (8 * i);
        return value;
    };
    chunkSize_ = ReadFull(in_, chunk_.data(), chunk_.size());
    if (chunkSize_ == 0) throw UzDamaged("it is empty: no .uz file holds nothing");
    if (!LooksLikeUz(std::string_view(chunk_.data(), chunkSize_)))
        throw UzDamaged("it does not begin as a .uz file does");
    chunkAt_ = 4;
    // The name's length: a compact index counting its NUL.
    const unsigned char first = byte("its package name is cut short");
    int64_t length = first & 0x3F;
    bool more = first & 0x40;
    for (int shift = 6; more; shift += 7) {
        if (shift > 27) throw UzDamaged("the length of its name is broken");
        const unsigned char next = byte("its package name is cut short");
        length |= static_cast<int64_t>(next & 0x7F) << shift;
        more = next & 0x80;
    }
    if ((first & 0x80) || length < 1 || length > kLongestName)
        throw UzDamaged("its package name is cut short");
    for (int64_t i = 0; i + 1 < length; ++i)
        name_ += static_cast<char>(byte("its package name is cut short"));
    if (byte("its package name is cut short") != '\0')
        throw UzDamaged("its package name does not end");
    symbolsLeft_ = int32("it ends before its byte count");

    // The code tree in pre-order, every byte value once.
    std::array<bool, kLeaves> seen{};
    int nextInner = kLeaves;
    const auto leafOrInner = [&]() {
        if (NextBit() == 0) {
            int value = 0;
            for (int b = 0; b < 8; ++b) value |= NextBit() << b;
            if (seen[static_cast<size_t>(value)])
                throw UzDamaged("its code tree holds a byte value twice");
            seen[static_cast<size_t>(value)] = true;
            return value;
        }
        if (nextInner >= kNodes) throw UzDamaged("its code tree has more than 256 leaves");
        return nextInner++;
    };
    // Child 0 of a node is read first, then its child 1, depth first, on a stack of the
    // inner nodes whose children are still to come.
    struct Pending {
        int node;
        bool second;
    };
    std::vector<Pending> stack;
    root_ = leafOrInner();
    if (root_ >= kLeaves) stack.push_back({root_, false});
    while (!stack.empty()) {
        Pending& top = stack.back();
        const int child = leafOrInner();
        const int node = top.node;
        if (!top.second) {
            child0_[static_cast<size_t>(node)] = child;
            top.second = true;
        } else {
            child1_[static_cast<size_t>(node)] = child;
            stack.pop_back();
        }
        if (child >= kLeaves) stack.push_back({child, false});
    }
    if (nextInner != kNodes) throw UzDamaged("its code tree lacks some of the 256 byte values");
    BuildTable();
}

bool UzReader::MoreInput() {
    if (chunkAt_ == chunkSize_) {
        chunkSize_ = ReadFull(in_, chunk_.data(), chunk_.size());
        chunkAt_ = 0;
    }
    return chunkAt_ < chunkSize_;
}

void UzReader::Refill() {
    while (bitsHeld_ <= 56 && MoreInput()) {
        bits_ |= static_cast<uint64_t>(static_cast<unsigned char>(chunk_[chunkAt_++])) << bitsHeld_;
        bitsHeld_ += 8;
    }
}

int UzReader::NextBit() {
    if (bitsHeld_ == 0) {
        Refill();
        if (bitsHeld_ == 0) throw UzDamaged("its codes run past the end of the file");
    }
    const int bit = static_cast<int>(bits_ & 1);
    bits_ >>= 1;
    --bitsHeld_;
    return bit;
}

// For each value of the next kTableBits bits, where they lead from the root: a leaf and the
// bits its code takes, or the inner node they reach.
void UzReader::BuildTable() {
    table_.resize(size_t{1} << kTableBits);
    for (size_t bits = 0; bits < table_.size(); ++bits) {
        int node = root_, length = 0;
        while (node >= kLeaves && length < kTableBits) {
            node = ((bits >> length) & 1) ? child1_[static_cast<size_t>(node)]
                                          : child0_[static_cast<size_t>(node)];
            ++length;
        }
        table_[bits] = {static_cast<uint16_t>(node), static_cast<uint8_t>(length)};
    }
}

unsigned char UzReader::NextSymbol() {
    if (bitsHeld_ < kTableBits) Refill();
    const Entry entry = table_[bits_ & ((uint64_t{1} << kTableBits) - 1)];
    int node = root_;
    if (entry.length <= bitsHeld_) {
        bits_ >>= entry.length;
        bitsHeld_ -= entry.length;
        node = entry.node;
    }
    // A code longer than the table, or bits that end before the table's length: one at a time.
    while (node >= kLeaves)
        node = NextBit() ? child1_[static_cast<size_t>(node)] : child0_[static_cast<size_t>(node)];
    --symbolsLeft_;
    return MoveToFrontDecode(list_, static_cast<size_t>(node));
}

bool UzReader::NextColumn(Block& block) {
    if (symbolsLeft_ == 0) return false;
    block.number = ++blockNumber_;
    const std::string name = "block " + std::to_string(block.number);
    if (symbolsLeft_ < 12) throw UzDamaged(name + " is cut short in its header");
    uint32_t header[3] = {};
    for (uint32_t& value : header)
        for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(NextSymbol()) << (8 * i);
    const uint32_t n = header[0], first = header[1], last = header[2];
    if (n == 0 || n > kUzBlockSize)
        throw UzDamaged(name + " claims " + std::to_string(n) + " bytes");
    if (first > n || last >= n) throw UzDamaged(name + " names rows outside its table");
    if (symbolsLeft_ < n + 1) throw UzDamaged(name + " is cut short in its table");
    block.n = n;
    block.first = first;
    block.last = last;
    block.column.resize(n + 1);
    for (char& c : block.column) c = static_cast<char>(NextSymbol());
    return true;
}

// The sorted first column is the column's bytes in order, the end last; T takes each of its
// rows to the row of the suffix one byte further on.
void UzReader::Unsort(Block& block) {
    const uint32_t n = block.n, last = block.last;
    const std::string& column = block.column;
    const std::string name = "block " + std::to_string(block.number);
    std::array<uint32_t, 257> start{};
    for (size_t i = 0; i <= n; ++i)
        if (i != last) ++start[static_cast<unsigned char>(column[i]) + 1];
    for (size_t v = 1; v < start.size(); ++v) start[v] += start[v - 1];
    std::vector<uint32_t> next(n + 1);
    for (size_t i = 0; i <= n; ++i)
        if (i != last)
            next[start[static_cast<unsigned char>(column[i])]++] = static_cast<uint32_t>(i);
    next[n] = last;
    block.bytes.resize(n);
    uint32_t row = last;
    for (size_t step = 0; step < n; ++step) {
        row = next[row];
        if (step == 0 && row != block.first)
            throw UzDamaged(name + " does not begin on its first row");
        block.bytes[step] = column[row];
    }
    if (row != n) throw UzDamaged(name + " does not end on its last row");
    std::string().swap(block.column);
}

bool UzReader::NextBlocks() {
    blocks_.clear();
    blockAt_ = 0;
    unsortedAt_ = 0;
    if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
    for (int k = 0; k < blocksAhead_; ++k) {
        Block block;
        try {
            if (!NextColumn(block)) break;
        } catch (...) {
            // After the blocks before it.
            pending_ = std::current_exception();
            break;
        }
        blocks_.push_back(std::move(block));
    }
    if (blocks_.empty()) {
        if (pending_) std::rethrow_exception(std::exchange(pending_, nullptr));
        return false;
    }
    const auto unsort = [&](int i) {
        Block& block = blocks_[static_cast<size_t>(i)];
        try {
            Unsort(block);
        } catch (...) {
            block.failure = std::current_exception();
        }
    };
    if (tasks_ && blocks_.size() > 1)
        tasks_(static_cast<int>(blocks_.size()), unsort);
    else
        for (size_t i = 0; i < blocks_.size(); ++i) unsort(static_cast<int>(i));
    if (blocks_.front().failure) std::rethrow_exception(blocks_.front().failure);
    return true;
}

void UzReader::CheckTheEnd() {
    if (countNext_) throw UzDamaged("a run of equal bytes lacks its count");
    // Only the padding of the last byte may follow, and it is zero bits.
    if (bitsHeld_ >= 8 || chunkAt_ < chunkSize_ || ReadFull(in_, chunk_.data(), 1) > 0)
        throw UzDamaged("bytes follow its last code");
    if (bits_ != 0) throw UzDamaged("the padding after its last code is not zero");
}

size_t UzReader::Read(char* buffer, size_t capacity) {
    size_t done = 0;
    while (done < capacity && !ended_) {
        if (owed_ > 0) {
            const size_t n = std::min(owed_, capacity - done);
            std::memset(buffer + done, owedByte_, n);
            owed_ -= n;
            done += n;
            continue;
        }
        if (blockAt_ == blocks_.size() || unsortedAt_ == blocks_[blockAt_].bytes.size()) {
            if (blockAt_ < blocks_.size() && ++blockAt_ < blocks_.size()) {
                unsortedAt_ = 0;
                if (blocks_[blockAt_].failure) std::rethrow_exception(blocks_[blockAt_].failure);
                continue;
            }
            if (!NextBlocks()) {
                CheckTheEnd();
                ended_ = true;
                break;
            }
            continue;
        }
        const std::string& bytes = blocks_[blockAt_].bytes;
        const auto b = static_cast<unsigned char>(bytes[unsortedAt_++]);
        if (countNext_) {
            if (b < kGroup) throw UzDamaged("a run of equal bytes counts fewer than five");
            owed_ = b - kGroup;
            owedByte_ = static_cast<unsigned char>(previous_);
            countNext_ = false;
            // The next byte begins a run of its own, whatever it is.
            previous_ = -1;
            run_ = 0;
            produced_ += owed_;
            if (produced_ > mostBytes_)
                throw UzDamaged("it unpacks to more than " + std::to_string(mostBytes_) + " bytes");
            continue;
        }
        buffer[done++] = static_cast<char>(b);
        if (++produced_ > mostBytes_)
            throw UzDamaged("it unpacks to more than " + std::to_string(mostBytes_) + " bytes");
        run_ = static_cast<int>(b) == previous_ ? run_ + 1 : 1;
        previous_ = b;
        if (run_ >= kGroup) countNext_ = true;
    }
    return done;
}
