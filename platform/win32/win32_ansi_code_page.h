#pragma once

#include "platform/ansi_code_page.h"

// The system's ANSI code page (CP_ACP), through MultiByteToWideChar and WideCharToMultiByte.
class Win32AnsiCodePage : public AnsiCodePage {
  public:
    bool ToUtf16(std::string_view ansi, std::u16string& text) override;
    bool FromUtf16(std::u16string_view text, std::string& ansi) override;
};
