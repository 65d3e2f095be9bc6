#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

// The package inside a .uz file, read as a file: the four stages undone as the bytes are asked
// for, one sorted block at a time, so memory stays that of a block and a chunk of input whatever
// the file claims. The signature, the name, the byte count and the code tree are read when it
// is made; every stage is checked as it goes, and a fault throws UzDamaged with what is wrong,
// as does a file that unpacks to more than `mostBytes` bytes (an install's bound), the moment it
// does. FileError comes through from the file read. At the end, nothing but zero padding may
// follow the last code.
class UzReader : public ReadableFile {
  public:
    explicit UzReader(ReadableFile& in, uint64_t mostBytes = UINT64_MAX);

    // The package's file name as the file holds it, in ANSI bytes.
    const std::string& name() const { return name_; }

    size_t Read(char* buffer, size_t capacity) override;

  private:
    unsigned char NextInputByte();
    int NextBit();
    unsigned char NextSymbol();
    // Decodes the next sorted block into unsorted_; false when the stream has ended there.
    bool NextBlock();
    void CheckTheEnd();

    ReadableFile& in_;
    uint64_t mostBytes_;
    std::string name_;

    // Input: a chunk of the file, and the bits of its current byte.
    std::vector<char> chunk_;
    size_t chunkAt_ = 0, chunkSize_ = 0;
    unsigned bits_ = 0;
    int bitsLeft_ = 0;

    // The Huffman stage: its tree and how many symbols are still to come.
    std::array<int, 511> child0_{}, child1_{};
    int root_ = 0;
    uint32_t symbolsLeft_ = 0;
    // Move-to-front's list, never reset.
    std::array<unsigned char, 256> list_{};

    // The block being handed on, its bytes before the runs are undone.
    std::vector<uint32_t> next_;
    std::string column_, unsorted_;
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
