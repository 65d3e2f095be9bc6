#include "platform/win32/win32_ansi_code_page.h"

#include "platform/win32/windows_headers.h"

bool Win32AnsiCodePage::ToUtf16(std::string_view ansi, std::u16string& text) {
    text.clear();
    if (ansi.empty()) return true;
    const int size = static_cast<int>(ansi.size());
    int length = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, nullptr, 0);
    const bool valid = length > 0;
    const DWORD flags = valid ? MB_ERR_INVALID_CHARS : 0;
    if (!valid) length = MultiByteToWideChar(CP_ACP, 0, ansi.data(), size, nullptr, 0);
    text.resize(static_cast<size_t>(length > 0 ? length : 0));
    const int written = MultiByteToWideChar(CP_ACP, flags, ansi.data(), size,
                                            reinterpret_cast<wchar_t*>(text.data()), length);
    return valid && written == length;
}

bool Win32AnsiCodePage::FromUtf16(std::u16string_view text, std::string& ansi) {
    ansi.clear();
    if (text.empty()) return true;
    const auto* wide = reinterpret_cast<const wchar_t*>(text.data());
    const int size = static_cast<int>(text.size());
    // A system whose ANSI code page is UTF-8 takes neither the best-fit flag nor the
    // default-character report: there a lone surrogate is refused by WC_ERR_INVALID_CHARS,
    // which would otherwise become U+FFFD and name another file.
    const bool utf8 = GetACP() == CP_UTF8;
    const DWORD flags = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    BOOL usedDefault = FALSE;
    BOOL* report = utf8 ? nullptr : &usedDefault;
    const int length = WideCharToMultiByte(CP_ACP, flags, wide, size, nullptr, 0, nullptr, report);
    if (length <= 0 || usedDefault) return false;
    ansi.resize(static_cast<size_t>(length));
    const int written =
        WideCharToMultiByte(CP_ACP, flags, wide, size, ansi.data(), length, nullptr, report);
    return written == length && !usedDefault;
}
