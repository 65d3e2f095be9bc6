#include "cache/cache_paths.h"

#include <array>
#include <cctype>

namespace {

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Windows opens a device, not a file in the folder, for these base names, whatever the
// extension and with trailing blanks ignored ("nul.u", "COM1 .ut2"). The superscript digits
// are those of the ANSI code page.
bool IsDeviceName(std::string_view name) {
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : kPlain)
        if (EqualsIgnoringCase(base, device)) return true;
    if (EqualsIgnoringCase(base, "CONIN$") || EqualsIgnoringCase(base, "CONOUT$")) return true;
    if (base.size() != 4) return false;
    const std::string_view port = base.substr(0, 3);
    const char digit = base[3];
    const bool numbered =
        (digit >= '0' && digit <= '9') || digit == '\xB9' || digit == '\xB2' || digit == '\xB3';
    return numbered && (EqualsIgnoringCase(port, "COM") || EqualsIgnoringCase(port, "LPT"));
}

}  // namespace

std::string CachedFilePath(const std::string& gameFolder, const std::string& guid) {
    return gameFolder + "Cache\\" + guid + ".uxx";
}

bool IsUsableInPath(std::string_view name) {
    // A NUL byte would end the path early, naming another file (a GUID "cache.ini\0").
    return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos &&
           !IsDeviceName(name);
}
