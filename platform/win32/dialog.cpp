#include "platform/win32/dialog.h"

#include "platform/win32/application.h"
#include "platform/win32/application_name.h"
#include "platform/win32/handler_barrier.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/window_placement.h"

Dialog::Dialog(int templateId, HWND parent) : templateId_(templateId), parent_(parent) {}

Dialog::~Dialog() = default;

INT_PTR Dialog::DoModal() {
    HWND owner = parent_;
    if (!owner) {
        const Dialog* main = Application::MainWindow();
        if (main && main != this) owner = main->hwnd();
    }
    // A Unicode window: its controls take and give UTF-16, so any character shows.
    return DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(templateId_), owner,
                           &Dialog::Procedure, reinterpret_cast<LPARAM>(this));
}

bool Dialog::UpdateData(bool saveAndValidate) {
    DoDataExchange(DataExchange{hwnd_, saveAndValidate});
    return true;
}

BOOL Dialog::OnInitDialog() {
    UpdateData(false);
    return TRUE;
}

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(IDOK);
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

LRESULT Dialog::Default() {
    return DefWindowProcW(hwnd_, current_.message, current_.wParam, current_.lParam);
}

void Dialog::EndDialog(int result) {
    ::EndDialog(hwnd_, result);
}

INT_PTR CALLBACK Dialog::Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(window, DWLP_USER, lParam);
        reinterpret_cast<Dialog*>(lParam)->hwnd_ = window;
    }
    auto* self = reinterpret_cast<Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
    // Messages before WM_INITDIALOG find no object and get the dialog manager's default.
    if (!self) return FALSE;
    // Nothing may unwind through the window manager; the user hears of it instead.
    return CallHandlerGuarded(window, [&] {
        const INT_PTR result = self->Handle(message, wParam, lParam);
        if (message == WM_NCDESTROY) self->hwnd_ = nullptr;
        return result;
    });
}

INT_PTR Dialog::Handle(UINT message, WPARAM wParam, LPARAM lParam) {
    const Current outer = current_;
    current_ = Current{message, wParam, lParam};
    struct Restore {
        Dialog& dialog;
        Current saved;
        ~Restore() { dialog.current_ = saved; }
    } restore{*this, outer};

    if (message == WM_INITDIALOG) return InitDialog();
    if (std::optional<INT_PTR> result = HandleMessage(message, wParam, lParam)) return *result;
    if (message == WM_COMMAND && HIWORD(wParam) == 0) {
        if (LOWORD(wParam) == IDOK) {
            OnOK();
            return TRUE;
        }
        if (LOWORD(wParam) == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
    }
    return FALSE;
}

INT_PTR Dialog::InitDialog() {
    RECT before;
    GetWindowRect(hwnd_, &before);
    const BOOL focusDefault = OnInitDialog();
    // A template at (0,0) that the initialisation left where it was is centred: both our
    // templates count on it, as neither says DS_CENTER.
    RECT after;
    GetWindowRect(hwnd_, &after);
    if (EqualRect(&before, &after) && !IsWindowVisible(hwnd_))
        PlaceOver(hwnd_, GetWindow(hwnd_, GW_OWNER), VerticalPlace::Centred);
    return focusDefault;
}

void ReportUncaughtInBox(HWND window, const char* text) noexcept {
    // Even the caption may fail to come (no memory left): the box then goes without it.
    try {
        MessageBoxW(window, WideOf(text).c_str(), WideOf(ApplicationName()).c_str(),
                    MB_OK | MB_ICONHAND);
    } catch (...) {
        MessageBoxA(window, text, nullptr, MB_OK | MB_ICONHAND);
    }
}
