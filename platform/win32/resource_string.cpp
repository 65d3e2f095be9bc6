#include "platform/win32/resource_string.h"

#include "platform/win32/windows_headers.h"

std::string LoadResourceString(unsigned id) {
    // A string table entry holds at most 65535 characters; ours are short.
    char buffer[4096];
    const int length = LoadStringA(GetModuleHandleA(nullptr), id, buffer, sizeof buffer);
    return length > 0 ? std::string(buffer, static_cast<size_t>(length)) : std::string();
}
