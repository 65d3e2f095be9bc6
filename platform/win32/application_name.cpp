#include "platform/win32/application_name.h"

#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_headers.h"

std::string ApplicationNameFromPath(const std::string& modulePath) {
    const size_t slash = modulePath.find_last_of("\\/:");
    std::string name = slash == std::string::npos ? modulePath : modulePath.substr(slash + 1);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string ApplicationName() {
    // GetModuleFileNameW truncates silently when the buffer is short, so grow until it fits.
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return std::string();
        if (length < buffer.size())
            return ApplicationNameFromPath(Utf8OfWide(std::wstring_view(buffer.data(), length)));
        buffer.resize(buffer.size() * 2);
    }
}
