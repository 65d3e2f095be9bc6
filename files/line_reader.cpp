#include "files/line_reader.h"

#include <cstring>

namespace {
constexpr size_t kChunk = 64 * 1024;
constexpr char kEndOfText = 0x1A;
}  // namespace

LineReader::LineReader(ReadableFile& file) : file_(file), buffer_(kChunk) {}

bool LineReader::Refill() {
    if (atEnd_) return false;
    begin_ = 0;
    end_ = file_.Read(buffer_.data(), buffer_.size());
    if (end_ == 0) {
        atEnd_ = true;
        return false;
    }
    // Nothing after a 0x1A is ever read.
    if (const void* eot = std::memchr(buffer_.data(), kEndOfText, end_)) {
        const size_t at = static_cast<size_t>(static_cast<const char*>(eot) - buffer_.data());
        fromEndOfText_.assign(buffer_.data() + at, end_ - at);
        stoppedAtEndOfText_ = true;
        end_ = at;
        atEnd_ = true;
    }
    return end_ > 0;
}

bool LineReader::ReadString(std::string& line) {
    line.clear();
    bool readAny = false;
    for (;;) {
        if (begin_ == end_ && !Refill()) return readAny;
        readAny = true;
        const char* start = buffer_.data() + begin_;
        const size_t available = end_ - begin_;
        const void* lf = std::memchr(start, '\n', available);
        if (!lf) {
            line.append(start, available);
            begin_ = end_;
            continue;
        }
        const size_t length = static_cast<size_t>(static_cast<const char*>(lf) - start);
        line.append(start, length);
        begin_ += length + 1;
        // The CR may have come at the end of the previous chunk, so look at the line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        return true;
    }
}

std::string LineReader::RestFromEndOfText() {
    if (!stoppedAtEndOfText_) return std::string();
    for (size_t got; (got = file_.Read(buffer_.data(), buffer_.size())) > 0;)
        fromEndOfText_.append(buffer_.data(), got);
    stoppedAtEndOfText_ = false;
    return std::move(fromEndOfText_);
}
