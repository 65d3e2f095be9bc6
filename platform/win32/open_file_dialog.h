#pragma once

#include <string>
#include <vector>

#include "platform/win32/windows_headers.h"

// The common Open dialog for one existing file.
class OpenFileDialog {
  public:
    // `filter` is description and pattern, each followed by "|", then a closing "|".
    OpenFileDialog(const char* defaultExtension, const char* filter, const char* initialFolder,
                   HWND parent);

    // IDOK when a file was chosen, IDCANCEL otherwise.
    int DoModal();
    // The full path of the chosen file.
    std::string GetPathName() const;

  private:
    std::string defaultExtension_;
    std::string filter_;
    std::string initialFolder_;
    HWND parent_;
    std::vector<char> path_;
};
