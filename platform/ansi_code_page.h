#pragma once

#include <string>
#include <string_view>

// The system's ANSI code page, in which the game writes the names inside its index. The
// program's own text (paths, names, everything the user sees) is UTF-8; index text crosses
// into it only through here.
class AnsiCodePage {
  public:
    virtual ~AnsiCodePage() = default;

    // `ansi` as UTF-16. False when some bytes are no character of the code page; `text` then
    // holds a readable form with U+FFFD in their place.
    virtual bool ToUtf16(std::string_view ansi, std::u16string& text) = 0;
    // `text` in the code page. False when some character has no exact form there (a best-fit
    // substitute would name another file); `ansi` is then unspecified.
    virtual bool FromUtf16(std::u16string_view text, std::string& ansi) = 0;
};
