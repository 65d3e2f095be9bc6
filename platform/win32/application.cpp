#include "platform/win32/application.h"

namespace {
Application* theApplication = nullptr;
Dialog* theMainWindow = nullptr;
}  // namespace

Application::Application() {
    theApplication = this;
}

Application::~Application() {
    if (theApplication == this) theApplication = nullptr;
}

int Application::Run() {
    if (theApplication) theApplication->InitInstance();
    return 0;
}

Dialog* Application::MainWindow() {
    return theMainWindow;
}

void Application::SetMainWindow(Dialog* window) {
    theMainWindow = window;
}
