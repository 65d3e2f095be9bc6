#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows_headers.h"

// The common Save dialog for one new file, over GetSaveFileNameW; it asks before a file that
// stands is replaced. Texts and paths are UTF-8.
class SaveFileDialog {
  public:
    // `filter` is description and pattern, each followed by "|", then a closing "|".
    // `fileName` is offered in the name box.
    SaveFileDialog(const char* defaultExtension, const char* filter, const char* initialFolder,
                   const char* fileName, HWND parent);

    // IDOK when a file was chosen, IDCANCEL otherwise.
    int DoModal();
    // The full path of the file chosen.
    std::string GetPathName() const;

  private:
    std::wstring defaultExtension_;
    std::wstring filter_;
    std::wstring initialFolder_;
    HWND parent_;
    std::vector<wchar_t> path_;
};
