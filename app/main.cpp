#include "platform/win32/application.h"
#include "platform/win32/windows_headers.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    return Application::Run();
}
