#include "platform/win32/win32_user_interface.h"

#include "platform/win32/application_name.h"
#include "platform/win32/dialog.h"
#include "platform/win32/wide_text.h"
#include "util/long_words.h"

namespace {

// At the box's font some 7 pixels a character: 64 of them fit the narrowest screens.
constexpr size_t kLongestWord = 64;

// One wait count for the whole process, as every window shares the one cursor.
int waitCount = 0;
HCURSOR cursorBeforeWait = nullptr;

UINT BoxType(BoxStyle style) {
    switch (style) {
        case BoxStyle::OkCancel:
            return MB_OKCANCEL;
        case BoxStyle::Error:
            return MB_OK | MB_ICONHAND;
        case BoxStyle::YesNo:
            return MB_YESNO | MB_ICONQUESTION;
        case BoxStyle::YesNoCancel:
            return MB_YESNOCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;  // No: the safe answer
        case BoxStyle::Ok:
            break;
    }
    return MB_OK;
}

}  // namespace

int Win32UserInterface::ShowMessage(const std::string& text, const char* caption, BoxStyle style) {
    const std::string title = caption ? std::string(caption) : ApplicationName();
    const int answer =
        MessageBoxW(window_.hwnd(), WideOf(WithLongWordsBroken(text, kLongestWord)).c_str(),
                    WideOf(title).c_str(), BoxType(style));
    if (answer == IDNO && style == BoxStyle::YesNoCancel) return kIdNo;
    return answer == IDOK || answer == IDYES ? kIdOk : kIdCancel;
}

void Win32UserInterface::BeginWaitCursor() {
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
    if (++waitCount == 1) cursorBeforeWait = previous;
}

void Win32UserInterface::EndWaitCursor() {
    if (--waitCount > 0) return;
    waitCount = 0;
    SetCursor(cursorBeforeWait);
}

void Win32UserInterface::SetGameFolderLabel(const std::string& text) {
    SetWindowTextW(GetDlgItem(window_.hwnd(), labelId_), WideOf(text).c_str());
}

void Win32UserInterface::SetGameName(const std::string& name) {
    if (designedCaption_.empty()) {
        wchar_t caption[256] = {};
        GetWindowTextW(window_.hwnd(), caption, 256);
        designedCaption_ = caption;
    }
    const std::wstring shown =
        name.empty() ? designedCaption_ : designedCaption_ + L" - " + WideOf(name);
    SetWindowTextW(window_.hwnd(), shown.c_str());
}

void Win32UserInterface::SetListHint(const std::string& text) {
    SetWindowTextW(GetDlgItem(window_.hwnd(), listId_), WideOf(text).c_str());
}

std::unique_ptr<WorkProgress> Win32UserInterface::ShowProgress(const std::string& caption,
                                                               int items) {
    return progress_(caption, items);
}

bool Win32UserInterface::UpdateData(bool saveAndValidate) {
    return window_.UpdateData(saveAndValidate);
}
