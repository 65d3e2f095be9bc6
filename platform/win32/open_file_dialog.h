#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows_headers.h"

// The common Open dialog for one existing file, or several, over GetOpenFileNameW; texts and
// paths are UTF-8.
class OpenFileDialog {
  public:
    // `filter` is description and pattern, each followed by "|", then a closing "|".
    OpenFileDialog(const char* defaultExtension, const char* filter, const char* initialFolder,
                   HWND parent, bool several = false);

    // IDOK when a file was chosen, IDCANCEL otherwise.
    int DoModal();
    // The full path of the chosen file.
    std::string GetPathName() const;
    // The full paths of every file chosen, for a dialog that allows several.
    std::vector<std::string> GetPathNames() const;

  private:
    std::wstring defaultExtension_;
    std::wstring filter_;
    std::wstring initialFolder_;
    HWND parent_;
    bool several_;
    std::vector<wchar_t> path_;
};
