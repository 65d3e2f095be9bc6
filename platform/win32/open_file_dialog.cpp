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
                               const char* initialFolder, HWND parent, bool several)
    : defaultExtension_(WideOf(defaultExtension)),
      filter_(WideOf(filter)),
      initialFolder_(WideOf(initialFolder)),
      parent_(parent),
      several_(several),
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
    // A file is only read here: "Open as read-only" would promise what the commands do not keep.
    dialog.Flags = OFN_FILEMUSTEXIST | OFN_EXPLORER | OFN_HIDEREADONLY |
                   (several_ ? OFN_ALLOWMULTISELECT : 0);
    return GetOpenFileNameW(&dialog) ? IDOK : IDCANCEL;
}

std::string OpenFileDialog::GetPathName() const {
    return Utf8OfWide(path_.data());
}

std::vector<std::string> OpenFileDialog::GetPathNames() const {
    // One file: its full path. Several: the folder, then each name, each ended by a NUL, and
    // one more NUL at the end.
    std::vector<std::wstring> parts;
    for (const wchar_t* at = path_.data(); *at != L'\0'; at += parts.back().size() + 1)
        parts.emplace_back(at);
    std::vector<std::string> paths;
    if (parts.size() == 1) paths.push_back(Utf8OfWide(parts[0].c_str()));
    std::wstring folder = parts.empty() ? L"" : parts[0];
    if (!folder.empty() && folder.back() != L'\\') folder += L'\\';
    for (size_t i = 1; i < parts.size(); ++i)
        paths.push_back(Utf8OfWide((folder + parts[i]).c_str()));
    return paths;
}
