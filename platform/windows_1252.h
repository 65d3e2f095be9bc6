#pragma once

#include "platform/ansi_code_page.h"

// Windows-1252, the ANSI code page of a Western Windows system, in which the game writes the
// names of its index also on Linux. Its five unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// stand for the C1 controls of the same number, as Windows has it.
char16_t Windows1252Char(unsigned char byte);
// The byte of a character, or -1 when the code page has no form of it.
int Windows1252Byte(char16_t character);

class Windows1252CodePage : public AnsiCodePage {
  public:
    bool ToUtf16(std::string_view ansi, std::u16string& text) override;
    bool FromUtf16(std::u16string_view text, std::string& ansi) override;
};
