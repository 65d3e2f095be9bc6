#include "platform/win32/win32_environment.h"

#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_headers.h"

std::optional<std::string> Win32Environment::Variable(const std::string& name) {
    const std::wstring wideName = WideOf(name);
    std::vector<wchar_t> text(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetEnvironmentVariableW(wideName.c_str(), text.data(), static_cast<DWORD>(text.size()));
        if (length == 0) return std::nullopt;
        if (length < text.size()) return Utf8OfWide(std::wstring_view(text.data(), length));
        text.resize(length);  // the size it needs, its NUL included
    }
}
