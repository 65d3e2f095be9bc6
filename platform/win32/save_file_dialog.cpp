#include "platform/win32/save_file_dialog.h"

// commdlg.h needs windows.h first.
#include <commdlg.h>

#include <algorithm>

#include "platform/win32/wide_text.h"

namespace {
// Room for a long path, well past MAX_PATH.
constexpr size_t kPathCapacity = 32768;
}  // namespace

SaveFileDialog::SaveFileDialog(const char* defaultExtension, const char* filter,
                               const char* initialFolder, const char* fileName, HWND parent)
    : defaultExtension_(WideOf(defaultExtension)),
      filter_(WideOf(filter)),
      initialFolder_(WideOf(initialFolder)),
      parent_(parent),
      path_(kPathCapacity, L'\0') {
    // The common dialog wants NUL between the parts and a double NUL at the end.
    std::replace(filter_.begin(), filter_.end(), L'|', L'\0');
    const std::wstring name = WideOf(fileName);
    std::copy_n(name.begin(), std::min(name.size(), path_.size() - 1), path_.begin());
}

int SaveFileDialog::DoModal() {
    OPENFILENAMEW dialog{};
    // The layout without the places bar, as the Open dialog has it.
    dialog.lStructSize = OPENFILENAME_SIZE_VERSION_400W;
    dialog.hwndOwner = parent_;
    dialog.lpstrFilter = filter_.c_str();
    dialog.lpstrFile = path_.data();
    dialog.nMaxFile = static_cast<DWORD>(path_.size());
    dialog.lpstrInitialDir = initialFolder_.empty() ? nullptr : initialFolder_.c_str();
    dialog.lpstrDefExt = defaultExtension_.c_str();
    dialog.Flags =
        OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST | OFN_EXPLORER | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;
    return GetSaveFileNameW(&dialog) ? IDOK : IDCANCEL;
}

std::string SaveFileDialog::GetPathName() const {
    return Utf8OfWide(path_.data());
}
