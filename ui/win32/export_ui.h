#pragma once

#include "platform/export_ui.h"
#include "ui/win32/progress_window.h"

class Dialog;

// The shell's folder chooser and a modeless progress window over the main window.
class Win32ExportUi : public ExportUi {
  public:
    Win32ExportUi(const Dialog& mainWindow, const ProgressTemplate& progress)
        : window_(mainWindow), progress_(progress) {}

    std::optional<std::string> ChooseFolder(const std::string& prompt,
                                            const std::string& offered) override;
    std::unique_ptr<WorkProgress> ShowProgress(int packages) override;

  private:
    const Dialog& window_;
    ProgressTemplate progress_;
};
