#include "app/cache_app.h"

#include "platform/win32/windows_headers.h"
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <cstdlib>

#include "ui/win32/cache_dialog.h"

// The program's one application object.
CCacheApp theApp;

bool CCacheApp::InitInstance() {
    InitCommonControls();
    Application::InitInstance();

    CCacheDialog dialog;
    // A path dropped on the program file, or given by Open With, comes as the first argument.
    if (__argc > 1 && __argv[1][0] != '\0') dialog.SetStartupArgument(__argv[1]);
    SetMainWindow(&dialog);
    dialog.DoModal();
    SetMainWindow(nullptr);
    // No message loop follows: the process ends with the window.
    return false;
}
