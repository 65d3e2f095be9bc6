/*
 * Passes each folder request to the shell's chooser, reading the main window's handle at the call.
 */
#include "ui/win32/export_ui.h"

#include "platform/win32/dialog.h"
#include "platform/win32/folder_chooser.h"

std::optional<std::string> Win32ExportUi::ChooseFolder(const std::string& prompt,
                                                       const std::string& offered) {
    return ChooseFolderWithShell(window_.hwnd(), prompt, offered);
}
