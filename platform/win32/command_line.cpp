#include "platform/win32/command_line.h"

#include "platform/win32/windows_headers.h"
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <memory>

#include "platform/win32/wide_text.h"

namespace {

struct FreeLocal {
    void operator()(LPWSTR* memory) const { LocalFree(memory); }
};

}  // namespace

std::vector<std::string> CommandLineArguments() {
    int count = 0;
    const std::unique_ptr<LPWSTR, FreeLocal> arguments(
        CommandLineToArgvW(GetCommandLineW(), &count));
    std::vector<std::string> out;
    for (int i = 1; arguments && i < count; ++i) out.push_back(Utf8OfWide(arguments.get()[i]));
    return out;
}

std::string FullPathOf(const std::string& path) {
    const std::wstring wide = WideOf(path);
    const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length = size > 0 ? GetFullPathNameW(wide.c_str(), size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) return path;
    full.resize(length);
    return Utf8OfWide(full);
}
