#include "platform/win32/resource_string.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_headers.h"

std::string LoadResourceString(unsigned id) {
    // A string table entry holds at most 65535 characters; ours are short.
    wchar_t buffer[4096];
    const int length = LoadStringW(GetModuleHandleW(nullptr), id, buffer, 4096);
    return length > 0 ? Utf8OfWide(std::wstring_view(buffer, static_cast<size_t>(length)))
                      : std::string();
}
