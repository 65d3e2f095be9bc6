#pragma once

#include "platform/win32/windows_headers.h"

// COM on the calling thread for one scope, in a single-threaded apartment, as the shell's
// folder chooser requires.
class ComApartment {
  public:
    ComApartment();
    ~ComApartment();
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

  private:
    bool entered_ = false;
};
