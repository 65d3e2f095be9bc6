#pragma once

#include "platform/export_ui.h"

class Dialog;

// The shell's folder chooser over the main window.
class Win32ExportUi : public ExportUi {
  public:
    explicit Win32ExportUi(const Dialog& mainWindow) : window_(mainWindow) {}

    std::optional<std::string> ChooseFolder(const std::string& prompt,
                                            const std::string& offered) override;

  private:
    const Dialog& window_;
};
