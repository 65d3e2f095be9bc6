#include "platform/text_writer.h"

namespace {
constexpr size_t kChunk = 64 * 1024;
}

TextWriter::TextWriter(WritableFile& file) : file_(file) {
    buffer_.reserve(kChunk + 2);
}

void TextWriter::WriteString(std::string_view text) {
    while (!text.empty()) {
        const size_t lf = text.find('\n');
        const size_t plain = lf == std::string_view::npos ? text.size() : lf;
        buffer_.insert(buffer_.end(), text.data(), text.data() + plain);
        text.remove_prefix(plain);
        if (!text.empty()) {
            buffer_.push_back('\r');
            buffer_.push_back('\n');
            text.remove_prefix(1);
        }
        if (buffer_.size() >= kChunk) Flush();
    }
}

void TextWriter::Flush() {
    if (buffer_.empty()) return;
    file_.Write(buffer_.data(), buffer_.size());
    buffer_.clear();
}

void TextWriter::Close() {
    Flush();
    file_.Finish();
}
