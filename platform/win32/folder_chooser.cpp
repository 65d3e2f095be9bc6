#include "platform/win32/folder_chooser.h"

#include "util/windows_path.h"

// shlobj.h needs windows.h first.
#include <shlobj.h>

#include <memory>

#include "platform/win32/application_name.h"
#include "platform/win32/com_apartment.h"
#include "platform/win32/wide_text.h"

namespace {

constexpr wchar_t kStateProperty[] = L"Tarnbrook.FolderChooser";

struct FreeIdList {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using IdList = std::unique_ptr<ITEMIDLIST, FreeIdList>;

// What the chooser's callback and its window procedure share for one call.
struct ChooserState {
    const std::wstring offered;
    WNDPROC original = nullptr;
    std::string typed;  // an existing folder typed into the field, once OK was pressed
};

bool IsFolder(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FieldText(HWND chooser) {
    HWND field = FindWindowExW(chooser, nullptr, L"Edit", nullptr);
    if (!field) return "";
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
    text.resize(
        static_cast<size_t>(GetWindowTextW(field, &text[0], static_cast<int>(text.size()))));
    return Utf8OfWide(text);
}

// Stands in front of the chooser's own procedure to take a full path typed into the field:
// Wine's chooser ignores the field, and Windows' takes it only when the tree can reach it.
LRESULT CALLBACK ChooserProcedure(HWND chooser, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = static_cast<ChooserState*>(GetPropW(chooser, kStateProperty));
    const WNDPROC original = state->original;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        const std::string typed = FieldText(chooser);
        if (IsAbsoluteWindowsPath(typed)) {
            if (!IsFolder(typed)) {
                const std::string text = "There is no folder " + typed + ".";
                MessageBoxW(chooser, WideOf(text).c_str(), WideOf(ApplicationName()).c_str(),
                            MB_OK | MB_ICONHAND);
                return 0;
            }
            state->typed = typed;
        }
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropW(chooser, kStateProperty);
    }
    return CallWindowProcW(original, chooser, message, wParam, lParam);
}

int CALLBACK ChooserCallback(HWND chooser, UINT message, LPARAM, LPARAM data) {
    if (message != BFFM_INITIALIZED) return 0;
    auto* state = reinterpret_cast<ChooserState*>(data);
    if (!state->offered.empty())
        SendMessageW(chooser, BFFM_SETSELECTIONW, TRUE,
                     reinterpret_cast<LPARAM>(state->offered.c_str()));
    SetPropW(chooser, kStateProperty, state);
    state->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChooserProcedure)));
    return 0;
}

}  // namespace

std::optional<std::string> ChooseFolderWithShell(HWND owner, const std::string& prompt,
                                                 const std::string& offered) {
    const ComApartment com;
    ChooserState state{WideOf(offered), nullptr, {}};
    const std::wstring title = WideOf(prompt);
    wchar_t name[MAX_PATH] = {};
    BROWSEINFOW browse{};
    browse.hwndOwner = owner;
    browse.pszDisplayName = name;
    browse.lpszTitle = title.c_str();
    // Only the newer layout has the field under Wine; shells before Windows 2000 ignore the
    // flag and show the older layout, with its field.
    browse.ulFlags = BIF_EDITBOX | BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = ChooserCallback;
    browse.lParam = reinterpret_cast<LPARAM>(&state);
    const IdList chosen(SHBrowseForFolderW(&browse));
    if (!chosen) return std::nullopt;
    if (!state.typed.empty()) return state.typed;
    wchar_t path[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(chosen.get(), path)) return std::nullopt;
    return Utf8OfWide(path);
}
