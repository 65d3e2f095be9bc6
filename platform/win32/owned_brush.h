#pragma once

#include "platform/win32/windows_headers.h"

// A solid GDI brush, deleted with its owner.
class OwnedBrush {
  public:
    explicit OwnedBrush(COLORREF colour) : brush_(CreateSolidBrush(colour)) {}
    ~OwnedBrush() {
        if (brush_) DeleteObject(brush_);
    }
    OwnedBrush(const OwnedBrush&) = delete;
    OwnedBrush& operator=(const OwnedBrush&) = delete;

    HBRUSH get() const { return brush_; }

  private:
    HBRUSH brush_;
};
