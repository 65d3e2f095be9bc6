#pragma once

#include <string>
#include <string_view>

// UTF-8, the program's own text, and UTF-16, the system's wide text. A byte sequence that
// is not UTF-8, or a lone surrogate, gives false and U+FFFD in its place.
bool Utf8ToUtf16(std::string_view utf8, std::u16string& utf16);
bool Utf16ToUtf8(std::u16string_view utf16, std::string& utf8);

// The readable form of either, for a text the user sees.
std::u16string Utf16Of(std::string_view utf8);
std::string Utf8Of(std::u16string_view utf16);

// The text as it stands where it is UTF-8, each byte that is not part of a character written
// as the four characters "\xHH" (upper-case hex): a name of any bytes as valid UTF-8.
std::string Utf8WithBytesEscaped(std::string_view text);

// True when every byte is below 0x80: the same text in UTF-8 and in every ANSI code page.
bool IsAscii(std::string_view text);
