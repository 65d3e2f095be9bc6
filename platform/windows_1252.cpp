#include "platform/windows_1252.h"

namespace {

// Bytes 0x80 to 0x9F; the rest match Latin-1, as do the five unassigned ones.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t Windows1252Char(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

int Windows1252Byte(char16_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF)) return character;
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] == character) return 0x80 + i;
    return -1;
}

bool Windows1252CodePage::ToUtf16(std::string_view ansi, std::u16string& text) {
    text.clear();
    text.reserve(ansi.size());
    for (char c : ansi) text += Windows1252Char(static_cast<unsigned char>(c));
    return true;
}

bool Windows1252CodePage::FromUtf16(std::u16string_view text, std::string& ansi) {
    ansi.clear();
    ansi.reserve(text.size());
    for (char16_t character : text) {
        const int byte = Windows1252Byte(character);
        if (byte < 0) return false;
        ansi += static_cast<char>(byte);
    }
    return true;
}
