#pragma once

#include "platform/ansi_code_page.h"

// Windows-1252, the ANSI code page of a Western system: its five unassigned bytes (0x81,
// 0x8D, 0x8F, 0x90, 0x9D) are no characters, and nothing beyond its 251 characters has a form.
class HostAnsiCodePage : public AnsiCodePage {
  public:
    bool ToUtf16(std::string_view ansi, std::u16string& text) override;
    bool FromUtf16(std::u16string_view text, std::string& ansi) override;
};
