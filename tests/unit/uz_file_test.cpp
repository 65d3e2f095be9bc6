// The .uz format of the first engine's redirect servers: the known answers (files and the .uz
// the game's tool gives for them, byte for byte), round trips of the shapes that test each
// stage, and damage in each stage refused with its reason.
#include "uz/uz_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>

#include "tests/support/memory_file.h"
#include "uz/block_sort.h"
#include "uz/huffman_stage.h"
#include "uz/move_to_front.h"
#include "uz/run_length.h"
#include "uz/uz_damaged.h"
#include "uz/uz_reader.h"

namespace {

std::string Vector(const std::string& name) {
    std::ifstream in(std::string(TB_UZ_VECTORS) + "/" + name, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

TEST(UzFile, GivesTheKnownAnswersBothWays) {
    for (const char* name : {"VectorA.utx", "VectorB.u"}) {
        SCOPED_TRACE(name);
        const std::string file = Vector(name);
        const std::string uz = Vector(std::string(name) + ".uz");
        ASSERT_FALSE(file.empty());
        ASSERT_FALSE(uz.empty());
        EXPECT_TRUE(UzFileOf(name, file) == uz);
        // Blocks sorted side by side, here in the opposite order, give the same bytes.
        const UzTasks backwards = [](int count, const std::function<void(int)>& task) {
            for (int i = count - 1; i >= 0; --i) task(i);
        };
        EXPECT_TRUE(UzFileOf(name, file, backwards) == uz);
        const UzContents contents = UzContentsOf(uz);
        EXPECT_EQ(contents.name, name);
        EXPECT_TRUE(contents.bytes == file);
    }
}

std::string Random(size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = static_cast<char>(random() & 0xFF);
    return bytes;
}

TEST(UzFile, EveryShapeComesBack) {
    std::string everyValue;
    for (int v = 0; v < 256; ++v) everyValue += static_cast<char>(v);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"empty", ""},
        {"one byte", "x"},
        {"runs of 4 to 6", "aaaab" + std::string(5, 'c') + std::string(6, 'd')},
        {"runs about one count", std::string(254, 'a') + std::string(255, 'b') +
                                     std::string(256, 'c') + std::string(260, 'd')},
        {"a long run at the end", "head" + std::string(100000, 'z')},
        {"every byte value, twice", everyValue + everyValue},
        {"one block exactly", Random(kUzBlockSize, 1)},
        {"a block and a byte", Random(kUzBlockSize + 1, 2)},
        {"three blocks", Random(2 * kUzBlockSize + 999, 3)},
        {"repeated text",
         [] {
             std::string text;
             for (int i = 0; i < 20000; ++i) text += "Texture" + std::to_string(i % 37) + ";";
             return text;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const UzContents back = UzContentsOf(UzFileOf("Pack.utx", c.bytes));
        EXPECT_EQ(back.name, "Pack.utx");
        EXPECT_TRUE(back.bytes == c.bytes);
    }
}

// The runs as the game's tool writes them, a byte at a time: five bytes and a count for a run
// of five to 255, shorter runs as they stand.
std::string RunsByteByByte(std::string_view bytes) {
    std::string out;
    for (size_t at = 0; at < bytes.size();) {
        size_t end = at + 1;
        while (end < bytes.size() && bytes[end] == bytes[at]) ++end;
        for (size_t run = end - at; run > 0;) {
            const size_t counted = run >= 5 ? std::min<size_t>(run, 255) : 1;
            out.append(counted >= 5 ? 5 : 1, bytes[at]);
            if (counted >= 5) out += static_cast<char>(counted);
            run -= counted;
        }
        at = end;
    }
    return out;
}

// Runs found sixteen places at a time give the same bytes: runs of every length about the
// bounds (4 to 6, 254 to 261, 510), at the start, at the end, across each place of a window.
TEST(RunLength, GivesTheBytesOfOneByteAtATime) {
    std::mt19937 random(11);
    std::string mixed;
    for (int i = 0; i < 20000; ++i) {
        const int length = random() % 4 == 0 ? static_cast<int>(random() % 300) : 1;
        mixed.append(static_cast<size_t>(length), static_cast<char>(random() % 3));
    }
    std::vector<std::string> cases = {"",
                                      "a",
                                      "aaaa",
                                      "aaaaa",
                                      "aaaaaa",
                                      mixed,
                                      std::string(510, 'z'),
                                      "xy" + std::string(261, 'q')};
    for (size_t length : {4, 5, 6, 254, 255, 256, 259, 260, 261})
        for (size_t offset = 0; offset < 20; ++offset)
            cases.push_back(std::string(offset, 'b') + "c" + std::string(length, 'd') + "ef");
    for (const std::string& bytes : cases)
        EXPECT_TRUE(RunLengthEncoded(bytes) == RunsByteByByte(bytes)) << bytes.size();
}

// The four stages one after another over the whole stream, as the format reads: what the
// stages in pieces and blocks side by side must give.
std::string OneStageAfterAnother(std::string_view name, std::string_view bytes) {
    const std::string runs = RunLengthEncoded(bytes);
    std::string sorted;
    for (size_t at = 0; at < runs.size(); at += kUzBlockSize)
        AppendSortedBlock(std::string_view(runs).substr(at, kUzBlockSize), sorted);
    MoveToFrontList list = FirstMoveToFrontList();
    ByteCounts counts{};
    MoveToFrontEncode(sorted, list, counts);
    const HuffmanCodes codes(counts);
    std::string file = UzFileOf(name, "").substr(0, 4 + 1 + name.size() + 1);
    file += codes.Head(static_cast<uint32_t>(sorted.size()));
    AppendBitsAt(file, codes.Encode(sorted, HuffmanCodes::kTreeBits % 8, codes.BitsFor(counts)),
                 HuffmanCodes::kTreeBits % 8);
    return file;
}

// A map's shape across many blocks and run pieces: runs across the pieces' bounds, regions
// repeated from far back, blocks whose bytes use few values (so the list each starts from
// comes from blocks further back).
TEST(UzFile, StagesSideBySideGiveTheBytesOfOneAfterAnother) {
    std::mt19937 random(7);
    std::string map;
    const auto noise = [&](size_t n) {
        for (size_t i = 0; i < n; ++i) map += static_cast<char>(random());
    };
    noise(300000);
    map += std::string((1 << 20) - map.size() + 700, 'r');  // a run over the first piece's end
    map += map.substr(1000, 200000);
    for (int i = 0; map.size() < (3u << 20); ++i) map += "Poly" + std::to_string(i % 9) + ";";
    map += std::string(kUzBlockSize, '\x01') + std::string(kUzBlockSize, '\x02');
    noise(12345);
    const std::string whole = OneStageAfterAnother("DM-Shapes.unr", map);
    EXPECT_TRUE(UzFileOf("DM-Shapes.unr", map) == whole);
    const UzTasks backwards = [](int count, const std::function<void(int)>& task) {
        for (int i = count - 1; i >= 0; --i) task(i);
    };
    EXPECT_TRUE(UzFileOf("DM-Shapes.unr", map, backwards) == whole);
    EXPECT_TRUE(UzContentsOf(whole).bytes == map);
}

// Reads the tree from the stage's head and decodes `count` codes bit by bit from `bits`.
std::string DecodedBitByBit(const std::string& head, std::string_view bits, size_t count) {
    size_t at = 32;  // past Total
    const auto bit = [](std::string_view bytes, size_t i) {
        return (static_cast<unsigned char>(bytes[i / 8]) >> (i % 8)) & 1;
    };
    std::vector<std::array<int, 2>> children;
    const std::function<int()> node = [&]() -> int {
        if (bit(head, at++) == 0) {
            int value = 0;
            for (int b = 0; b < 8; ++b) value |= bit(head, at++) << b;
            return value;
        }
        const int inner = 256 + static_cast<int>(children.size());
        children.push_back({});
        const int zero = node();
        children[static_cast<size_t>(inner - 256)][0] = zero;
        const int one = node();
        children[static_cast<size_t>(inner - 256)][1] = one;
        return inner;
    };
    const int root = node();
    std::string out;
    for (size_t i = HuffmanCodes::kTreeBits % 8; out.size() < count;) {
        int at = root;
        while (at >= 256) at = children[static_cast<size_t>(at - 256)][bit(bits, i++)];
        out += static_cast<char>(at);
    }
    return out;
}

// Counts that fall as Fibonacci's numbers give codes of 33 bits and more, which no real stream
// reaches. Written in pieces from the bits where the ones before end, and joined there, the
// codes are the same as in one piece, and they decode to the bytes.
TEST(HuffmanStage, PiecesJoinedAtTheirBitsAreTheWholeStream) {
    std::vector<uint64_t> fibonacci = {1, 1};
    while (fibonacci.size() < 34)
        fibonacci.push_back(fibonacci.back() + fibonacci[fibonacci.size() - 2]);
    std::string stream;
    for (size_t v = 0; v < fibonacci.size(); ++v)
        stream.append(fibonacci[fibonacci.size() - 1 - v], static_cast<char>(v));
    // The rarest values at the front, so that a piece begins with the longest codes.
    std::rotate(stream.begin(), stream.end() - 4, stream.end());
    ByteCounts counts{};
    for (char c : stream) ++counts[static_cast<unsigned char>(c)];
    const HuffmanCodes codes(counts);
    ByteCounts rarest{};
    rarest[0x21] = 1;
    ASSERT_GT(codes.BitsFor(rarest), 32u);
    constexpr int kStart = HuffmanCodes::kTreeBits % 8;
    const std::string whole = codes.Encode(stream, kStart, codes.BitsFor(counts));
    std::string joined;
    uint64_t at = kStart;
    for (size_t from = 0, piece = 0; from < stream.size(); from += piece) {
        piece = from == 0 ? 2 : std::min<size_t>(stream.size() - from, 1000003 + from % 7);
        const std::string_view bytes = std::string_view(stream).substr(from, piece);
        ByteCounts pieceCounts{};
        for (char c : bytes) ++pieceCounts[static_cast<unsigned char>(c)];
        const uint64_t bits = codes.BitsFor(pieceCounts);
        const int phase = static_cast<int>(at % 8);
        std::string part = codes.Encode(bytes, phase, bits);
        AppendBitsAt(joined, part, joined.empty() ? 0 : phase);
        at += bits;
    }
    EXPECT_TRUE(joined == whole);
    EXPECT_TRUE(DecodedBitByBit(codes.Head(0), whole, stream.size()) == stream);
}

TEST(UzFile, DamageInAnyStageIsRefusedWithItsReason) {
    const std::string uz = Vector("VectorB.u.uz");
    ASSERT_GT(uz.size(), 1000u);
    auto flipped = [&](size_t at, int bit) {
        std::string bytes = uz;
        bytes[at] = static_cast<char>(bytes[at] ^ (1 << bit));
        return bytes;
    };
    const struct {
        const char* name;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"no signature", "1234" + uz.substr(4), "does not begin as a .uz file"},
        {"a .uz2 chunk", std::string("\x10\0\0\0\x20\0\0\0", 8) + "zlib", "does not begin"},
        {"cut in its name", uz.substr(0, 8), "name is cut short"},
        {"cut in its codes", uz.substr(0, uz.size() / 2), "run past the end"},
        {"a byte more", uz + "x", "bytes follow its last code"},
        {"a flipped bit in the codes", flipped(uz.size() / 2, 3), ""},
        {"a flipped bit in the tree", flipped(25, 0), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const UzContents contents = UzContentsOf(c.bytes);
            ADD_FAILURE() << "read as whole: " << contents.bytes.size() << " bytes";
        } catch (const UzDamaged& damage) {
            EXPECT_NE(std::string(damage.what()).find(c.why), std::string::npos) << damage.what();
        }
    }
}

// The reader unpacks a block at a time: a file that passes its bound is refused there, with
// most of the file not yet read, and a whole file comes out the same read in any pieces.
TEST(UzReader, StreamsBlockByBlockAndStopsAtItsBound) {
    std::mt19937 random(99);
    std::string package(3 << 20, '\0');
    for (char& c : package) c = static_cast<char>(random() % 200);
    const std::string uz = UzFileOf("DM-Huge.unr", package);

    // The input it took, counted.
    struct Counted : MemoryFile {
        using MemoryFile::MemoryFile;
        size_t Read(char* buffer, size_t capacity) override {
            const size_t got = MemoryFile::Read(buffer, capacity);
            taken += got;
            return got;
        }
        size_t taken = 0;
    };
    Counted in(uz);
    UzReader reader(in, 300 * 1024);
    EXPECT_EQ(reader.name(), "DM-Huge.unr");
    std::vector<char> block(7000);
    try {
        while (reader.Read(block.data(), block.size()) > 0) {
        }
        ADD_FAILURE() << "read past its bound";
    } catch (const UzDamaged& damage) {
        EXPECT_NE(std::string(damage.what()).find("unpacks to more than 307200 bytes"),
                  std::string::npos);
    }
    EXPECT_LT(in.taken, uz.size() / 2);

    MemoryFile pieces(uz, 333);
    UzReader whole(pieces);
    std::string out;
    for (size_t got; (got = whole.Read(block.data(), 1 + out.size() % 5000)) > 0;)
        out.append(block.data(), got);
    EXPECT_TRUE(out == package);
}

}  // namespace
