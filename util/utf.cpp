#include "util/utf.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// The length of the sequence a lead byte starts and the bits it carries; 0 for a byte that
// cannot start one.
int SequenceLength(unsigned char lead, char32_t& bits) {
    if (lead < 0x80) return bits = lead, 1;
    if (lead >= 0xC2 && lead <= 0xDF) return bits = lead & 0x1F, 2;
    if (lead >= 0xE0 && lead <= 0xEF) return bits = lead & 0x0F, 3;
    if (lead >= 0xF0 && lead <= 0xF4) return bits = lead & 0x07, 4;
    return 0;
}

// The length of the UTF-8 sequence of one character at `i`, with the character; 0 where the
// bytes there are none.
int CharacterAt(std::string_view utf8, size_t i, char32_t& c) {
    c = 0;
    const int length = SequenceLength(static_cast<unsigned char>(utf8[i]), c);
    bool ok = length > 0 && i + static_cast<size_t>(length) <= utf8.size();
    for (int k = 1; ok && k < length; ++k) {
        const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
        ok = (next & 0xC0) == 0x80;
        c = (c << 6) | (next & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are no characters.
    static constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
    ok = ok && c >= kLeast[length] && !(c >= 0xD800 && c <= 0xDFFF) && c <= 0x10FFFF;
    return ok ? length : 0;
}

}  // namespace

std::string Utf8WithBytesEscaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char32_t c = 0;
        const int length = CharacterAt(text, i, c);
        if (length > 0) {
            out.append(text.substr(i, static_cast<size_t>(length)));
            i += static_cast<size_t>(length);
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        const auto byte = static_cast<unsigned char>(text[i++]);
        out += "\\x";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xF];
    }
    return out;
}

bool Utf8ToUtf16(std::string_view utf8, std::u16string& utf16) {
    utf16.clear();
    utf16.reserve(utf8.size());
    bool valid = true;
    size_t i = 0;
    while (i < utf8.size()) {
        char32_t c = 0;
        const int length = CharacterAt(utf8, i, c);
        if (length == 0) {
            valid = false;
            utf16 += kReplacement;
            ++i;
            continue;
        }
        i += static_cast<size_t>(length);
        if (c < 0x10000) {
            utf16 += static_cast<char16_t>(c);
        } else {
            c -= 0x10000;
            utf16 += static_cast<char16_t>(0xD800 + (c >> 10));
            utf16 += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        }
    }
    return valid;
}

bool Utf16ToUtf8(std::u16string_view utf16, std::string& utf8) {
    utf8.clear();
    utf8.reserve(utf16.size());
    bool valid = true;
    for (size_t i = 0; i < utf16.size(); ++i) {
        char32_t c = utf16[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 &&
            utf16[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (utf16[++i] - 0xDC00);
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            valid = false;
            c = kReplacement;
        }
        AppendUtf8(utf8, c);
    }
    return valid;
}

std::u16string Utf16Of(std::string_view utf8) {
    std::u16string text;
    Utf8ToUtf16(utf8, text);
    return text;
}

std::string Utf8Of(std::u16string_view utf16) {
    std::string text;
    Utf16ToUtf8(utf16, text);
    return text;
}

bool IsAscii(std::string_view text) {
    // Eight bytes at a time: every index line passes through here.
    size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        uint64_t word;
        std::memcpy(&word, text.data() + i, sizeof word);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < text.size(); ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) return false;
    return true;
}
