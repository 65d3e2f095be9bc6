#include "app/cache_app.h"

#include "platform/win32/windows_headers.h"
// commctrl.h needs windows.h first.
#include <commctrl.h>

#include "ui/win32/cache_dialog.h"

// The program's one application object.
CCacheApp theApp;

bool CCacheApp::InitInstance() {
    InitCommonControls();
    Application::InitInstance();

    CCacheDialog dialog;
    SetMainWindow(&dialog);
    dialog.DoModal();
    SetMainWindow(nullptr);
    // No message loop follows: the process ends with the window.
    return false;
}
