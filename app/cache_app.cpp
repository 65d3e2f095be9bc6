#include "app/cache_app.h"

#include "platform/win32/windows_headers.h"
// commctrl.h and shellapi.h need windows.h first.
#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/win32/wide_text.h"
#include "ui/win32/cache_dialog.h"

namespace {

struct FreeLocal {
    void operator()(LPWSTR* memory) const { LocalFree(memory); }
};

// The first argument in UTF-8, read from the wide command line: __argv holds the ANSI form,
// in which a character outside the code page is lost. A relative path (Quillfen.exe UT2004)
// is taken from the current folder, as the shell that started the program means it.
std::optional<std::string> FirstArgument() {
    int count = 0;
    const std::unique_ptr<LPWSTR, FreeLocal> arguments(
        CommandLineToArgvW(GetCommandLineW(), &count));
    if (!arguments || count < 2 || arguments.get()[1][0] == L'\0') return std::nullopt;
    const wchar_t* argument = arguments.get()[1];
    const DWORD size = GetFullPathNameW(argument, 0, nullptr, nullptr);
    std::wstring full(size, L'\0');
    const DWORD length =
        size > 0 ? GetFullPathNameW(argument, size, full.data(), nullptr) : 0;
    if (length == 0 || length >= size) return Utf8OfWide(argument);
    full.resize(length);
    return Utf8OfWide(full.c_str());
}

}  // namespace

// The program's one application object.
CCacheApp theApp;

bool CCacheApp::InitInstance() {
    InitCommonControls();
    Application::InitInstance();

    CCacheDialog dialog;
    // A path dropped on the program file, or given by Open With, comes as the first argument.
    if (std::optional<std::string> argument = FirstArgument())
        dialog.SetStartupArgument(std::move(*argument));
    SetMainWindow(&dialog);
    dialog.DoModal();
    SetMainWindow(nullptr);
    // No message loop follows: the process ends with the window.
    return false;
}
