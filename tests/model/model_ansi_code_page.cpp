#include "tests/model/model_ansi_code_page.h"

#include "platform/windows_1252.h"

bool ModelAnsiCodePage::ToUtf16(std::string_view ansi, std::u16string& text) {
    text.clear();
    text.reserve(ansi.size());
    bool valid = true;
    for (char c : ansi) {
        const bool character = noCharacters_.find(c) == std::string::npos;
        valid = valid && character;
        text += character ? Windows1252Char(static_cast<unsigned char>(c)) : char16_t{0xFFFD};
    }
    return valid;
}

bool ModelAnsiCodePage::FromUtf16(std::u16string_view text, std::string& ansi) {
    ansi.clear();
    ansi.reserve(text.size());
    for (char16_t wide : text) {
        const int byte = Windows1252Byte(wide);
        if (byte < 0 || noCharacters_.find(static_cast<char>(byte)) != std::string::npos)
            return false;
        ansi += static_cast<char>(byte);
    }
    return true;
}
