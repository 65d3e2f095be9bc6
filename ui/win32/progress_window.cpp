#include "ui/win32/progress_window.h"

// commctrl.h needs windows.h first.
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/win32/wide_text.h"
#include "platform/win32/window_placement.h"

namespace {

// The text of the detail line changes at most this often: each change repaints.
constexpr DWORD kDetailIntervalMs = 100;
constexpr int kEveryPackageShownBelow = 1000;
constexpr wchar_t kStopping[] = L"Stopping after this package...";

std::string Megabytes(uint64_t bytes) {
    char text[64];
    std::snprintf(text, sizeof text, "%.1f MB read", static_cast<double>(bytes) / (1024 * 1024));
    return text;
}

class Win32ExportProgress : public WorkProgress {
  public:
    Win32ExportProgress(HWND owner, const ProgressTemplate& ids, int packages,
                        const std::string& caption)
        : owner_(owner), ids_(ids), packages_(packages) {
        // A Unicode window, for package names in any character.
        window_ = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(ids.dialogId),
                                     owner, &Procedure, reinterpret_cast<LPARAM>(this));
        if (!window_) throw std::runtime_error("The progress window cannot be shown.");
        if (!caption.empty()) SetWindowTextW(window_, WideOf(caption).c_str());
        SendDlgItemMessageW(window_, ids_.barId, PBM_SETRANGE32, 0, packages);
        PlaceOver(window_, owner_, VerticalPlace::UpperPart);
        // As under a modal box: the main window takes no input until the export ends.
        EnableWindow(owner_, FALSE);
        ShowWindow(window_, SW_SHOW);
        Pump();
    }

    ~Win32ExportProgress() override {
        // The owner first, so that it gets the activation back as the window goes.
        EnableWindow(owner_, TRUE);
        DestroyWindow(window_);
    }

    Win32ExportProgress(const Win32ExportProgress&) = delete;
    Win32ExportProgress& operator=(const Win32ExportProgress&) = delete;

    void BeginPackage(const std::string& name, int index) override {
        // A Move of thousands of small files begins hundreds a second: there the line changes
        // at most as often as the detail does, each change a repaint. A shorter run shows
        // every package, also the one a failure box stops at.
        const DWORD now = GetTickCount();
        if (packages_ < kEveryPackageShownBelow || index == 0 ||
            now - packageShownAt_ >= kDetailIntervalMs) {
            const std::string text = "Package " + std::to_string(index + 1) + " of " +
                                     std::to_string(packages_) + ": " + name;
            SetDlgItemTextW(window_, ids_.packageTextId, WideOf(text).c_str());
            SendDlgItemMessageW(window_, ids_.barId, PBM_SETPOS, index, 0);
            if (!cancelled_) SetDlgItemTextW(window_, ids_.detailTextId, L"");
            packageShownAt_ = now;
        }
        shownAt_ = now;
        Pump();
    }

    void Advance(uint64_t bytesRead) override {
        if (!cancelled_ && GetTickCount() - shownAt_ >= kDetailIntervalMs) {
            SetDlgItemTextW(window_, ids_.detailTextId, WideOf(Megabytes(bytesRead)).c_str());
            shownAt_ = GetTickCount();
        }
        Pump();
    }

    bool CancelRequested() override {
        Pump();
        return cancelled_;
    }

  private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_INITDIALOG) {
            SetWindowLongPtrW(window, DWLP_USER, lParam);
            return TRUE;
        }
        auto* self = reinterpret_cast<Win32ExportProgress*>(GetWindowLongPtrW(window, DWLP_USER));
        if (!self) return FALSE;
        // The Cancel button, Esc and the close box.
        if ((message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE) {
            self->Cancel();
            return TRUE;
        }
        return FALSE;
    }

    void Cancel() {
        cancelled_ = true;
        EnableWindow(GetDlgItem(window_, IDCANCEL), FALSE);
        SetDlgItemTextW(window_, ids_.detailTextId, kStopping);
    }

    // Lets every window of the thread answer: paint, and take the click on Cancel.
    void Pump() {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // For the loop that waits for it, once the export has stopped.
                PostQuitMessage(static_cast<int>(message.wParam));
                cancelled_ = true;
                return;
            }
            if (IsDialogMessageW(window_, &message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }

    HWND owner_;
    ProgressTemplate ids_;
    int packages_;
    HWND window_ = nullptr;
    bool cancelled_ = false;
    DWORD shownAt_ = 0;
    DWORD packageShownAt_ = 0;
};

}  // namespace

std::unique_ptr<WorkProgress> ShowWorkProgress(HWND owner, const ProgressTemplate& ids,
                                               int packages, const std::string& caption) {
    return std::make_unique<Win32ExportProgress>(owner, ids, packages, caption);
}
