#include "platform/win32/com_apartment.h"

#include <objbase.h>

namespace {

using Initialize = HRESULT(WINAPI*)(LPVOID reserved, DWORD flags);
using Uninitialize = void(WINAPI*)();

// GetProcAddress gives every function one type; the plain one in between keeps the compiler's
// cast check quiet about the real type.
template <typename Function>
Function Lookup(HMODULE module, const char* name) {
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

}  // namespace

ComApartment::ComApartment() : ole32_(LoadLibraryA("ole32.dll")) {
    if (!ole32_) return;
    if (const auto initialize = Lookup<Initialize>(ole32_, "CoInitializeEx"))
        // S_FALSE: COM was up already on this thread; it still wants its matching end.
        entered_ = SUCCEEDED(initialize(nullptr, COINIT_APARTMENTTHREADED));
}

ComApartment::~ComApartment() {
    if (entered_)
        if (const auto uninitialize = Lookup<Uninitialize>(ole32_, "CoUninitialize"))
            uninitialize();
    if (ole32_) FreeLibrary(ole32_);
}
