#include "platform/win32/open_file_dialog.h"

// commdlg.h needs windows.h first.
#include <commdlg.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace {
// Room for a long path, well past MAX_PATH.
constexpr size_t kPathCapacity = 32768;
}  // namespace

OpenFileDialog::OpenFileDialog(const char* defaultExtension, const char* filter,
                               const char* initialFolder, HWND parent)
    : defaultExtension_(WideOf(defaultExtension)),
      filter_(WideOf(filter)),
      initialFolder_(WideOf(initialFolder)),
      parent_(parent),
      path_(kPathCapacity, L'\0') {
    // The common dialog wants NUL between the parts and a double NUL at the end.
    std::replace(filter_.begin(), filter_.end(), L'|', L'\0');
}

int OpenFileDialog::DoModal() {
    OPENFILENAMEW dialog{};
    // The layout without the places bar.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    dialog.hwndOwner = parent_;
    dialog.lpstrFilter = filter_.c_str();
    dialog.lpstrFile = path_.data();
    dialog.nMaxFile = static_cast<DWORD>(path_.size());
    dialog.lpstrInitialDir = initialFolder_.c_str();
    dialog.lpstrDefExt = defaultExtension_.c_str();
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER;
    return GetOpenFileNameW(&dialog) ? IDOK : IDCANCEL;
}

std::string OpenFileDialog::GetPathName() const {
    return Utf8OfWide(path_.data());
}
