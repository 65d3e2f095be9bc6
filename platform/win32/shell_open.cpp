#include "platform/win32/shell_open.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_headers.h"
// shellapi.h needs windows.h first.
#include <shellapi.h>

void OpenWithShell(const std::string& address) {
    ShellExecuteW(nullptr, L"open", WideOf(address).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}
