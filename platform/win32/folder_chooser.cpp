#include "platform/win32/folder_chooser.h"

// shlobj.h needs windows.h first.
#include <shlobj.h>

#include <memory>

#include "platform/win32/application_name.h"
#include "platform/win32/com_apartment.h"

namespace {

constexpr char kStateProperty[] = "Tarnbrook.FolderChooser";

struct FreeIdList {
    void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using IdList = std::unique_ptr<ITEMIDLIST, FreeIdList>;

// What the chooser's callback and its window procedure share for one call.
struct ChooserState {
    const std::string& offered;
    WNDPROC original = nullptr;
    std::string typed;  // an existing folder typed into the field, once OK was pressed
};

// "C:\..." or "\\server\share...": a path that names the same folder wherever the chooser is.
bool IsAbsolute(const std::string& path) {
    return (path.size() >= 3 && path[1] == ':' && path[2] == '\\') || path.rfind("\\\\", 0) == 0;
}

bool IsFolder(const std::string& path) {
    const DWORD attributes = GetFileAttributesA(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string FieldText(HWND chooser) {
    HWND field = FindWindowExA(chooser, nullptr, "Edit", nullptr);
    if (!field) return "";
    std::string text(static_cast<size_t>(GetWindowTextLengthA(field)) + 1, '\0');
    text.resize(
        static_cast<size_t>(GetWindowTextA(field, &text[0], static_cast<int>(text.size()))));
    return text;
}

// Stands in front of the chooser's own procedure to take a full path typed into the field:
// Wine's chooser ignores the field, and Windows' takes it only when the tree can reach it.
LRESULT CALLBACK ChooserProcedure(HWND chooser, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* state = static_cast<ChooserState*>(GetPropA(chooser, kStateProperty));
    const WNDPROC original = state->original;
    if (message == WM_COMMAND && LOWORD(wParam) == IDOK && HIWORD(wParam) == BN_CLICKED) {
        const std::string typed = FieldText(chooser);
        if (IsAbsolute(typed)) {
            if (!IsFolder(typed)) {
                const std::string text = "There is no folder " + typed + ".";
                MessageBoxA(chooser, text.c_str(), ApplicationName().c_str(), MB_OK | MB_ICONHAND);
                return 0;
            }
            state->typed = typed;
        }
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
        RemovePropA(chooser, kStateProperty);
    }
    return CallWindowProcA(original, chooser, message, wParam, lParam);
}

int CALLBACK ChooserCallback(HWND chooser, UINT message, LPARAM, LPARAM data) {
    if (message != BFFM_INITIALIZED) return 0;
    auto* state = reinterpret_cast<ChooserState*>(data);
    if (!state->offered.empty())
        SendMessageA(chooser, BFFM_SETSELECTIONA, TRUE,
                     reinterpret_cast<LPARAM>(state->offered.c_str()));
    SetPropA(chooser, kStateProperty, state);
    state->original = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(chooser, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&ChooserProcedure)));
    return 0;
}

}  // namespace

std::optional<std::string> ChooseFolderWithShell(HWND owner, const std::string& prompt,
                                                 const std::string& offered) {
    const ComApartment com;
    ChooserState state{offered, nullptr, {}};
    char name[MAX_PATH] = {};
    BROWSEINFOA browse{};
    browse.hwndOwner = owner;
    browse.pszDisplayName = name;
    browse.lpszTitle = prompt.c_str();
    // Only the newer layout has the field under Wine; shells before Windows 2000 ignore the
    // flag and show the older layout, with its field.
    browse.ulFlags = BIF_EDITBOX | BIF_RETURNONLYFSDIRS | BIF_NEWDIALOGSTYLE;
    browse.lpfn = ChooserCallback;
    browse.lParam = reinterpret_cast<LPARAM>(&state);
    const IdList chosen(SHBrowseForFolderA(&browse));
    if (!chosen) return std::nullopt;
    if (!state.typed.empty()) return state.typed;
    char path[MAX_PATH] = {};
    if (!SHGetPathFromIDListA(chosen.get(), path)) return std::nullopt;
    return std::string(path);
}
