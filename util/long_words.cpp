#include "util/long_words.h"

namespace {

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

bool EndsAWord(char byte) {
    return byte == ' ' || byte == '\t' || byte == '\n' || byte == '\r';
}

}  // namespace

std::string WithLongWordsBroken(std::string_view utf8, size_t most) {
    std::string out;
    out.reserve(utf8.size());
    size_t run = 0;  // characters since the last blank or line end
    for (const char byte : utf8) {
        if (EndsAWord(byte)) {
            run = 0;
        } else if (!IsContinuation(byte)) {
            if (most > 0 && run == most) {
                out += '\n';
                run = 0;
            }
            ++run;
        }
        out += byte;
    }
    return out;
}
