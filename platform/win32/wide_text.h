#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "util/utf.h"

// The program's UTF-8 text as the wide (UTF-16) text of the W calls, and back. On Windows
// wchar_t is 16 bits, so the two forms share their code units.
static_assert(sizeof(wchar_t) == sizeof(char16_t), "wchar_t must be UTF-16 here");

inline std::wstring WideOf(std::string_view utf8) {
    const std::u16string text = Utf16Of(utf8);
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}

inline std::string Utf8OfWide(std::wstring_view wide) {
    return Utf8Of(std::u16string_view(reinterpret_cast<const char16_t*>(wide.data()), wide.size()));
}

// The wide form of a UTF-8 path, or nothing when the bytes are not UTF-8: a stand-in
// character in their place could name another file.
inline std::optional<std::wstring> WidePathOf(std::string_view utf8) {
    std::u16string text;
    if (!Utf8ToUtf16(utf8, text)) return std::nullopt;
    return std::wstring(reinterpret_cast<const wchar_t*>(text.data()), text.size());
}
