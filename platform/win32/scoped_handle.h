#pragma once

#include "platform/win32/windows_headers.h"

// Owns a kernel handle (a file, a process) and closes it once.
class ScopedHandle {
  public:
    ScopedHandle() = default;
    explicit ScopedHandle(HANDLE handle) : handle_(handle) {}
    ~ScopedHandle() { Close(); }

    ScopedHandle(ScopedHandle&& other) noexcept : handle_(other.release()) {}
    ScopedHandle& operator=(ScopedHandle&& other) noexcept {
        if (this != &other) {
            Close();
            handle_ = other.release();
        }
        return *this;
    }
    ScopedHandle(const ScopedHandle&) = delete;
    ScopedHandle& operator=(const ScopedHandle&) = delete;

    HANDLE get() const { return handle_; }
    // CreateFile fails with INVALID_HANDLE_VALUE, most other calls with null.
    bool valid() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() {
        HANDLE handle = handle_;
        handle_ = INVALID_HANDLE_VALUE;
        return handle;
    }
    // False when CloseHandle fails; the handle is gone either way.
    bool Close() {
        if (!valid()) return true;
        const BOOL closed = CloseHandle(release());
        return closed != FALSE;
    }

  private:
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};
