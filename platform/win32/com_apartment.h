#pragma once

#include "platform/win32/windows_headers.h"

// COM on the calling thread for one scope, in a single-threaded apartment, as the shell's
// folder chooser requires. Its two calls are looked up in ole32.dll, which the shell loads
// anyway, so that the build links no library beyond the platform's list.
class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    HMODULE ole32_ = nullptr;
    bool entered_ = false;
};
