#include "platform/host/host_ansi_code_page.h"

namespace {

// Bytes 0x80 to 0x9F; the rest match Latin-1, as do the five unassigned ones.
constexpr char16_t kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t CharOf(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0) return kHigh[byte - 0x80];
    return byte;
}

}  // namespace

bool HostAnsiCodePage::ToUtf16(std::string_view ansi, std::u16string& text) {
    text.clear();
    text.reserve(ansi.size());
    bool valid = true;
    for (char c : ansi) {
        const bool character = noCharacters_.find(c) == std::string::npos;
        valid = valid && character;
        text += character ? CharOf(static_cast<unsigned char>(c)) : char16_t{0xFFFD};
    }
    return valid;
}

bool HostAnsiCodePage::FromUtf16(std::u16string_view text, std::string& ansi) {
    ansi.clear();
    ansi.reserve(text.size());
    for (char16_t wide : text) {
        int byte = -1;
        if (wide < 0x80 || (wide >= 0xA0 && wide <= 0xFF)) {
            byte = wide;
        } else {
            for (int i = 0; i < 32; ++i)
                if (kHigh[i] == wide) byte = 0x80 + i;
        }
        if (byte < 0 || noCharacters_.find(static_cast<char>(byte)) != std::string::npos)
            return false;
        ansi += static_cast<char>(byte);
    }
    return true;
}
