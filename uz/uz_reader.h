#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "uz/move_to_front.h"
#include "uz/uz_tasks.h"

// The package inside a .uz file, read as a file: the four stages undone as the bytes are asked
// for, a sorted block at a time, so memory stays that of a few blocks and a chunk of input
// whatever the file claims. The signature, the name, the byte count and the code tree are read
// when it is made; every stage is checked as it goes, and a fault throws UzDamaged with what is
// wrong, as does a file that unpacks to more than `mostBytes` bytes (an install's bound), the
// moment it does. FileError comes through from the file read. At the end, nothing but zero
// padding may follow the last code.
//
// The codes are read through a table of their first bits. With `tasks`, the codes of up to
// `blocksAhead` blocks are read ahead and their sorts undone side by side; the bytes, and where
// a fault is met among them, are the same either way.
class UzReader : public ReadableFile {
  public:
    explicit UzReader(ReadableFile& in, uint64_t mostBytes = UINT64_MAX, UzTasks tasks = {},
                      int blocksAhead = 1);

    // The package's file name as the file holds it, in ANSI bytes.
    const std::string& name() const { return name_; }

    size_t Read(char* buffer, size_t capacity) override;

  private:
    // A sorted block as the codes give it, then its bytes in their order.
    struct Block {
        int number = 0;
        uint32_t n = 0, first = 0, last = 0;
        std::string column, bytes;
        std::exception_ptr failure;
    };

    bool MoreInput();
    void Refill();
    int NextBit();
    unsigned char NextSymbol();
    void BuildTable();
    // Reads the next block's codes into `block`; false when the stream has ended there.
    bool NextColumn(Block& block);
    static void Unsort(Block& block);
    // Reads ahead the next blocks and undoes their sorts; false when none is left.
    bool NextBlocks();
    void CheckTheEnd();

    ReadableFile& in_;
    uint64_t mostBytes_;
    UzTasks tasks_;
    int blocksAhead_;
    std::string name_;

    // Input: a chunk of the file, and bits taken from it, the next one lowest.
    std::vector<char> chunk_;
    size_t chunkAt_ = 0, chunkSize_ = 0;
    uint64_t bits_ = 0;
    int bitsHeld_ = 0;

    // The Huffman stage: its tree, the table of its codes' first bits, and how many symbols
    // are still to come.
    static constexpr int kTableBits = 11;
    struct Entry {
        uint16_t node = 0;   // the leaf's value, or the inner node reached
        uint8_t length = 0;  // bits taken
    };
    std::array<int, 511> child0_{}, child1_{};
    int root_ = 0;
    std::vector<Entry> table_;
    uint32_t symbolsLeft_ = 0;
    MoveToFrontList list_{};  // never reset

    // Blocks read ahead, handed on in order; a fault met reading them comes after those before.
    std::vector<Block> blocks_;
    size_t blockAt_ = 0;
    std::exception_ptr pending_;
    size_t unsortedAt_ = 0;
    int blockNumber_ = 0;

    // Runs: the byte of the run, its length so far, and copies still owed to the reader.
    int previous_ = -1;
    size_t run_ = 0;
    bool countNext_ = false;
    size_t owed_ = 0;
    unsigned char owedByte_ = 0;
    uint64_t produced_ = 0;
    bool ended_ = false;
};
