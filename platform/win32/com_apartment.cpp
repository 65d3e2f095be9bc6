#include "platform/win32/com_apartment.h"

#include <objbase.h>

// S_FALSE: COM was up already on this thread; it still wants its matching end.
ComApartment::ComApartment()
    : entered_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}

ComApartment::~ComApartment() {
    if (entered_) CoUninitialize();
}
