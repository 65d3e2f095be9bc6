#include "uz2/uz2_writer.h"
#include "platform/posix/posix_parallel_work.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/file_error.h"
#include "uz2_decoder.h"

namespace {

// A file in memory that can be told to refuse its n-th write.
class MemoryWritableFile : public WritableFile {
  public:
    void Write(const char* data, size_t size) override {
        if (++writes == failAtWrite) throw FileError(FileError::Cause::DiskFull);
        bytes.append(data, size);
    }
    void Finish() override { finished = true; }

    std::string bytes;
    int writes = 0;
    int failAtWrite = 0;
    bool finished = false;
};

std::string WriteUz2(const std::string& input, size_t piece, ParallelWork* parallel = nullptr) {
    MemoryWritableFile file;
    Uz2Writer writer(file, parallel);
    for (size_t at = 0; at < input.size(); at += piece)
        writer.Write(input.data() + at, std::min(piece, input.size() - at));
    writer.Finish();
    EXPECT_TRUE(file.finished);
    EXPECT_EQ(writer.bytesIn(), input.size());
    EXPECT_EQ(writer.bytesOut(), file.bytes.size());
    return file.bytes;
}

// Every chunk holds 32,768 bytes but the last, which holds the rest.
std::vector<size_t> ExpectedChunks(size_t size) {
    std::vector<size_t> chunks(size / 32768, 32768);
    if (size % 32768 != 0) chunks.push_back(size % 32768);
    return chunks;
}

struct Input {
    const char* what;
    size_t size;
    bool random;
};

void PrintTo(const Input& in, std::ostream* out) {
    *out << in.what;
}

class Uz2RoundTrip : public ::testing::TestWithParam<Input> {};

TEST_P(Uz2RoundTrip, DecodesChunkByChunkToTheInput) {
    const Input& in = GetParam();
    const std::string input = in.random ? RandomBytes(in.size) : RepetitiveBytes(in.size);
    const std::string file = WriteUz2(input, input.size() + 1);
    const Uz2Decoded decoded = DecodeUz2(file);
    ASSERT_EQ(decoded.error, "");
    EXPECT_TRUE(decoded.bytes == input);
    EXPECT_EQ(decoded.chunkSizes, ExpectedChunks(in.size));
    EXPECT_EQ(file.empty(), in.size == 0);
    // Bytes written in any pieces give the same file as in one piece.
    for (size_t piece : {size_t{1}, size_t{4099}, size_t{32767}, size_t{32768}, size_t{40000}}) {
        EXPECT_TRUE(WriteUz2(input, piece) == file) << "in pieces of " << piece;
    }
    // On several threads, in batches of chunks, the same bytes.
    for (int threads : {2, 3}) {
        PosixParallelWork parallel(threads);
        for (size_t piece : {input.size() + 1, size_t{40000}})
            EXPECT_TRUE(WriteUz2(input, piece, &parallel) == file)
                << threads << " threads, pieces of " << piece;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, Uz2RoundTrip,
    ::testing::Values(
        Input{"empty", 0, true}, Input{"one_byte", 1, true}, Input{"chunk_less_one", 32767, true},
        Input{"one_chunk", 32768, true}, Input{"chunk_and_one", 32769, true},
        Input{"large", 456789, true},
        // Around a batch of two threads (32 chunks) and of three (48 chunks).
        Input{"batch_less_one", 32 * 32768 - 1, true}, Input{"batch", 32 * 32768, true},
        Input{"batch_and_one", 32 * 32768 + 1, true}, Input{"batches", 48 * 32768 * 2 + 5, false},
        Input{"one_byte_text", 1, false}, Input{"chunk_less_one_text", 32767, false},
        Input{"one_chunk_text", 32768, false}, Input{"chunk_and_one_text", 32769, false},
        Input{"large_text", 456789, false}),
    [](const ::testing::TestParamInfo<Input>& info) { return std::string(info.param.what); });

TEST(Uz2Writer, RepetitiveBytesShrink) {
    const std::string input = RepetitiveBytes(456789);
    EXPECT_LT(WriteUz2(input, input.size()).size(), input.size() / 4);
}

TEST(Uz2Writer, AFailedWriteReachesTheCallerAndNothingIsFinished) {
    MemoryWritableFile file;
    file.failAtWrite = 1;
    Uz2Writer writer(file);
    const std::string input = RandomBytes(100000);
    EXPECT_THROW(
        {
            writer.Write(input.data(), input.size());
            writer.Finish();
        },
        FileError);
    EXPECT_FALSE(file.finished);
}

}  // namespace
