#include "ui/win32/shell_folder_choice.h"

#include "platform/win32/dialog.h"
#include "platform/win32/folder_chooser.h"

std::optional<std::string> ShellFolderChoice::ChooseFolder(const std::string& prompt,
                                                           const std::string& offered) {
    return ChooseFolderWithShell(window_.hwnd(), prompt, offered);
}
