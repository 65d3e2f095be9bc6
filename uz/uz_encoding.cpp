#include "uz/uz_encoding.h"

#include <algorithm>

#include "util/little_endian.h"
#include "uz/block_sort.h"
#include "uz/run_length.h"
#include "uz/uz_file.h"

namespace {

// The runs are found in pieces of about this much input, each cut where a run ends.
constexpr size_t kRunPiece = 1 << 20;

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

}  // namespace

UzEncoding::UzEncoding(std::string_view name, std::string bytes) : owned_(std::move(bytes)) {
    Begin(name, owned_);
}

UzEncoding::UzEncoding(std::string_view name, std::string_view bytes) {
    Begin(name, bytes);
}

void UzEncoding::Begin(std::string_view name, std::string_view bytes) {
    input_ = bytes;
    AppendLittleEndian32(head_, kUzSignature);
    AppendCompactIndex(head_, static_cast<int64_t>(name.size() + 1));
    head_ += name;
    head_ += '\0';
    BeginRuns();
}

void UzEncoding::BeginRuns() {
    // A piece begins where the byte before it differs, so each run lies in one piece and the
    // pieces' runs joined are the whole input's.
    pieceStarts_.push_back(0);
    for (size_t at = kRunPiece; at < input_.size(); at += kRunPiece) {
        if (at <= pieceStarts_.back()) continue;
        while (at < input_.size() && input_[at] == input_[at - 1]) ++at;
        if (at < input_.size()) pieceStarts_.push_back(at);
    }
    pieces_.resize(pieceStarts_.size());
    failures_.resize(pieces_.size());
}

int UzEncoding::tasks() const {
    switch (stage_) {
        case Stage::Runs:
            return static_cast<int>(pieces_.size());
        case Stage::Sort:
        case Stage::MoveToFront:
        case Stage::Codes:
            return static_cast<int>(blocks_.size());
        case Stage::Done:
            break;
    }
    return 0;
}

void UzEncoding::Run(int task) noexcept {
    try {
        RunTask(task);
    } catch (...) {
        failures_[static_cast<size_t>(task)] = std::current_exception();
    }
}

void UzEncoding::RunTask(int task) {
    const auto i = static_cast<size_t>(task);
    switch (stage_) {
        case Stage::Runs: {
            const size_t end = i + 1 < pieceStarts_.size() ? pieceStarts_[i + 1] : input_.size();
            pieces_[i] = RunLengthEncoded(input_.substr(pieceStarts_[i], end - pieceStarts_[i]));
            break;
        }
        case Stage::Sort: {
            // The block's bytes from the pieces it spans.
            const size_t from = i * kUzBlockSize;
            const size_t to = std::min(from + kUzBlockSize, runsSize_);
            std::string block;
            block.reserve(to - from);
            size_t piece = static_cast<size_t>(
                std::upper_bound(pieceAt_.begin(), pieceAt_.end(), from) - pieceAt_.begin() - 1);
            for (size_t at = from; at < to; ++piece) {
                const size_t inPiece = at - pieceAt_[piece];
                const size_t n = std::min(pieces_[piece].size() - inPiece, to - at);
                block.append(pieces_[piece], inPiece, n);
                at += n;
            }
            std::string sorted;
            AppendSortedBlock(block, sorted);
            used_[i] = UsedLastFirst(sorted);
            blocks_[i] = std::move(sorted);
            break;
        }
        case Stage::MoveToFront: {
            MoveToFrontList list = lists_[i];
            MoveToFrontEncode(blocks_[i], list, counts_[i]);
            break;
        }
        case Stage::Codes:
            encoded_[i] = codes_->Encode(blocks_[i], static_cast<int>(bitsAt_[i] % 8), bits_[i]);
            std::string().swap(blocks_[i]);
            break;
        case Stage::Done:
            break;
    }
}

void UzEncoding::Advance() {
    for (std::exception_ptr& failure : failures_)
        if (failure) {
            stage_ = Stage::Done;
            std::rethrow_exception(failure);
        }
    switch (stage_) {
        case Stage::Runs: {
            // The blocks are cut from the pieces joined, which are not copied into one.
            runsSize_ = 0;
            for (const std::string& piece : pieces_) {
                pieceAt_.push_back(runsSize_);
                runsSize_ += piece.size();
            }
            std::string().swap(owned_);
            input_ = {};
            const size_t blocks = (runsSize_ + kUzBlockSize - 1) / kUzBlockSize;
            blocks_.resize(blocks);
            used_.resize(blocks);
            failures_.assign(blocks, nullptr);
            stage_ = Stage::Sort;
            break;
        }
        case Stage::Sort: {
            pieces_.clear();
            pieces_.shrink_to_fit();
            MoveToFrontList list = FirstMoveToFrontList();
            for (const UsedValues& used : used_) {
                lists_.push_back(list);
                list = MoveToFrontListAfter(used, list);
            }
            counts_.assign(blocks_.size(), ByteCounts{});
            stage_ = Stage::MoveToFront;
            break;
        }
        case Stage::MoveToFront: {
            ByteCounts all{};
            uint64_t total = 0;
            for (const ByteCounts& counts : counts_)
                for (size_t v = 0; v < all.size(); ++v) {
                    all[v] += counts[v];
                    total += counts[v];
                }
            codes_ = std::make_unique<HuffmanCodes>(all);
            file_ = head_ + codes_->Head(static_cast<uint32_t>(total));
            uint64_t at = HuffmanCodes::kTreeBits;
            for (const ByteCounts& counts : counts_) {
                bitsAt_.push_back(at);
                bits_.push_back(codes_->BitsFor(counts));
                at += bits_.back();
            }
            encoded_.resize(blocks_.size());
            stage_ = Stage::Codes;
            break;
        }
        case Stage::Codes:
            // The pieces are joined as the file is taken, on whichever thread takes it.
            stage_ = Stage::Done;
            break;
        case Stage::Done:
            break;
    }
}

std::string UzEncoding::TakeFile() {
    size_t size = file_.size();
    for (const std::string& piece : encoded_) size += piece.size();
    file_.reserve(size);
    for (size_t b = 0; b < encoded_.size(); ++b) {
        AppendBitsAt(file_, encoded_[b], static_cast<int>(bitsAt_[b] % 8));
        std::string().swap(encoded_[b]);
    }
    encoded_.clear();
    return std::move(file_);
}
