#include "app/cache_app.h"

#include "platform/win32/windows_headers.h"
// commctrl.h and shellapi.h need windows.h first.
#include <commctrl.h>
#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/win32/command_line.h"
#include "platform/win32/wide_text.h"
#include "ui/win32/cache_dialog.h"

namespace {

// The first argument; a relative path (Quillfen.exe UT2004) is taken from the current folder.
std::optional<std::string> FirstArgument() {
    const std::vector<std::string> arguments = CommandLineArguments();
    if (arguments.empty() || arguments[0].empty()) return std::nullopt;
    return FullPathOf(arguments[0]);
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
