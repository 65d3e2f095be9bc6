#pragma once

#include <string>
#include <utility>

#include "platform/ansi_code_page.h"

// Windows-1252, the ANSI code page of a Western system, as Windows has it: its five
// unassigned bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) stand for the C1 controls of the same
// number, so every byte is a character; nothing beyond its 256 characters has a form. A test
// may name bytes that are no character, as in a code page of two-byte characters.
class ModelAnsiCodePage : public AnsiCodePage {
  public:
    explicit ModelAnsiCodePage(std::string noCharacters = "")
        : noCharacters_(std::move(noCharacters)) {}

    bool ToUtf16(std::string_view ansi, std::u16string& text) override;
    bool FromUtf16(std::u16string_view text, std::string& ansi) override;

  private:
    std::string noCharacters_;
};
