#pragma once

#include "platform/win32/windows_headers.h"

// A child control of a dialog, known by its window once the dialog's data exchange has bound
// it. The control belongs to the dialog: nothing here destroys it.
class DialogControl {
  public:
    HWND hwnd() const { return hwnd_; }
    bool bound() const { return hwnd_ != nullptr; }
    void Attach(HWND control) { hwnd_ = control; }

  private:
    HWND hwnd_ = nullptr;
};

// A push button, bound by id.
class Button : public DialogControl {};
