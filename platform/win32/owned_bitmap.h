#pragma once

#include "platform/win32/windows_headers.h"

// A GDI bitmap, deleted with its owner or when another takes its place.
class OwnedBitmap {
  public:
    OwnedBitmap() = default;
    ~OwnedBitmap() { reset(); }
    OwnedBitmap(const OwnedBitmap&) = delete;
    OwnedBitmap& operator=(const OwnedBitmap&) = delete;

    HBITMAP get() const { return bitmap_; }
    void reset(HBITMAP bitmap = nullptr) {
        if (bitmap_ && bitmap_ != bitmap) DeleteObject(bitmap_);
        bitmap_ = bitmap;
    }

  private:
    HBITMAP bitmap_ = nullptr;
};
