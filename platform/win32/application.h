#pragma once

class Dialog;

// The program's one application object, a global. Run from WinMain, it calls InitInstance;
// as that returns FALSE for a dialog program, no message loop follows and the process ends.
class Application {
  public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Runs the application object; the process's exit code.
    static int Run();

    // The window that owns dialogs run without a parent; null while none is up.
    static Dialog* MainWindow();
    static void SetMainWindow(Dialog* window);

  protected:
    virtual bool InitInstance() { return true; }
};
