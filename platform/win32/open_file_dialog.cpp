#include "platform/win32/open_file_dialog.h"

// commdlg.h needs windows.h first.
#include <commdlg.h>

#include <algorithm>

namespace {
// Room for a long path, well past MAX_PATH.
constexpr size_t kPathCapacity = 32768;
}  // namespace

OpenFileDialog::OpenFileDialog(const char* defaultExtension, const char* filter,
                               const char* initialFolder, HWND parent)
    : defaultExtension_(defaultExtension),
      filter_(filter),
      initialFolder_(initialFolder),
      parent_(parent),
      path_(kPathCapacity, '\0') {
    // The common dialog wants NUL between the parts and a double NUL at the end.
    std::replace(filter_.begin(), filter_.end(), '|', '\0');
}

int OpenFileDialog::DoModal() {
    OPENFILENAMEA dialog{};
    // The layout without the places bar.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    dialog.hwndOwner = parent_;
    dialog.lpstrFilter = filter_.c_str();
    dialog.lpstrFile = path_.data();
    dialog.nMaxFile = static_cast<DWORD>(path_.size());
    dialog.lpstrInitialDir = initialFolder_.c_str();
    dialog.lpstrDefExt = defaultExtension_.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER;
    return GetOpenFileNameA(&dialog) ? IDOK : IDCANCEL;
}

std::string OpenFileDialog::GetPathName() const {
    return std::string(path_.data());
}
