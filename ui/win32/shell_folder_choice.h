#pragma once

#include "platform/folder_choice.h"

class Dialog;

// The shell's folder chooser over the main window.
class ShellFolderChoice : public FolderChoice {
  public:
    explicit ShellFolderChoice(const Dialog& mainWindow) : window_(mainWindow) {}

    std::optional<std::string> ChooseFolder(const std::string& prompt,
                                            const std::string& offered) override;

  private:
    const Dialog& window_;
};
