#pragma once

#include <optional>

#include "platform/win32/data_exchange.h"
#include "platform/win32/windows_headers.h"

// A modal dialog from a template of the program file. A derived dialog adds its message map
// by overriding HandleMessage; OK (id 1), Cancel (id 2) and the initialisation stand behind it.
class Dialog {
  public:
    // Without a parent the dialog is owned by the application's main window, if one is up.
    explicit Dialog(int templateId, HWND parent = nullptr);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Runs the modal loop; IDOK or IDCANCEL, or -1 when the dialog cannot be created.
    INT_PTR DoModal();

    HWND hwnd() const { return hwnd_; }
    // Runs the data exchange in one direction; true when it succeeded.
    bool UpdateData(bool saveAndValidate);

  protected:
    virtual void DoDataExchange(const DataExchange& exchange) { (void)exchange; }
    // Binds the controls; true lets the dialog manager focus the first tab stop.
    virtual BOOL OnInitDialog();
    // Ends the dialog with IDOK once the data exchange has succeeded.
    virtual void OnOK();
    virtual void OnCancel();
    // The derived dialog's message map; nothing when no entry matched.
    virtual std::optional<INT_PTR> HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
        (void)message, (void)wParam, (void)lParam;
        return std::nullopt;
    }

    // The window's default processing of the message being handled.
    LRESULT Default();
    void EndDialog(int result);

  private:
    static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Handle(UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR InitDialog();

    int templateId_;
    HWND parent_;
    HWND hwnd_ = nullptr;
    struct Current {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    } current_{};
};
