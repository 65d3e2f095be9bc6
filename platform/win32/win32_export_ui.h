#pragma once

#include "platform/export_ui.h"
#include "platform/win32/windows_headers.h"

class Dialog;

// The ids of the progress window's template in the program's resources.
struct ProgressTemplate {
    int dialogId;
    int packageTextId;  // which package, of how many
    int detailTextId;   // how much of it is read
    int barId;          // packages done
};

// The shell's folder chooser and a modeless progress window over the main window.
class Win32ExportUi : public ExportUi {
  public:
    Win32ExportUi(const Dialog& mainWindow, const ProgressTemplate& progress)
        : window_(mainWindow), progress_(progress) {}

    std::optional<std::string> ChooseFolder(const std::string& prompt,
                                            const std::string& offered) override;
    std::unique_ptr<ExportProgress> ShowProgress(int packages) override;

  private:
    const Dialog& window_;
    ProgressTemplate progress_;
};
