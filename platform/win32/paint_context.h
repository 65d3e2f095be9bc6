#pragma once

#include "platform/win32/windows_headers.h"

// BeginPaint for the life of the object, EndPaint at its end.
class PaintContext {
  public:
    explicit PaintContext(HWND window) : window_(window) { dc_ = BeginPaint(window_, &paint_); }
    ~PaintContext() { EndPaint(window_, &paint_); }
    PaintContext(const PaintContext&) = delete;
    PaintContext& operator=(const PaintContext&) = delete;

    HDC hdc() const { return dc_; }

  private:
    HWND window_;
    PAINTSTRUCT paint_{};
    HDC dc_;
};
