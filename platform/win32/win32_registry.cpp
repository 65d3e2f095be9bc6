#include "platform/win32/win32_registry.h"

#include <vector>

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_headers.h"

namespace {

// Closes a registry key once.
class ScopedKey {
  public:
    ScopedKey() = default;
    ~ScopedKey() {
        if (key_) RegCloseKey(key_);
    }
    ScopedKey(const ScopedKey&) = delete;
    ScopedKey& operator=(const ScopedKey&) = delete;

    HKEY* out() { return &key_; }
    HKEY get() const { return key_; }

  private:
    HKEY key_ = nullptr;
};

}  // namespace

std::optional<std::string> Win32Registry::ReadString(Root root, const std::string& key,
                                                     const std::string& value, View view) {
    const HKEY base = root == Root::LocalMachine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    // The view flags choose between the 32-bit and the 64-bit keys on 64-bit Windows and
    // are ignored on 32-bit Windows, which has only one.
    const REGSAM access =
        KEY_QUERY_VALUE | (view == View::Bits32 ? KEY_WOW64_32KEY : KEY_WOW64_64KEY);
    ScopedKey opened;
    if (RegOpenKeyExW(base, WideOf(key).c_str(), 0, access, opened.out()) != ERROR_SUCCESS)
        return std::nullopt;
    const std::wstring name = WideOf(value);
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type, nullptr, &size) !=
            ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ) || size == 0)
        return std::nullopt;
    // The value may change between the two calls; one more character keeps a stored text
    // that lacks its NUL, or has an odd size in bytes, terminated.
    std::vector<wchar_t> text(size / sizeof(wchar_t) + 2, L'\0');
    DWORD got = size;
    if (RegQueryValueExW(opened.get(), name.c_str(), nullptr, &type,
                         reinterpret_cast<BYTE*>(text.data()), &got) != ERROR_SUCCESS)
        return std::nullopt;
    std::string result = Utf8OfWide(text.data());
    if (result.empty()) return std::nullopt;
    return result;
}
