#include "util/windows_path.h"

#include <array>

#include "util/ascii_case.h"

namespace {

// Windows opens a device, not a file in the folder, for these base names, whatever the
// extension and with trailing blanks ignored ("nul.u", "COM1 .ut2"). The ports are numbered
// with a digit or a superscript one, two or three, here in UTF-8 as every name is.
bool IsDeviceName(std::string_view name) {
    std::string_view base = name.substr(0, name.find('.'));
    while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
    static constexpr std::array<std::string_view, 4> kPlain{"CON", "PRN", "AUX", "NUL"};
    for (std::string_view device : kPlain)
        if (EqualsIgnoringCase(base, device)) return true;
    if (EqualsIgnoringCase(base, "CONIN$") || EqualsIgnoringCase(base, "CONOUT$")) return true;
    if (base.size() < 4) return false;
    const std::string_view port = base.substr(0, 3);
    const std::string_view number = base.substr(3);
    const bool digit = number.size() == 1 && number[0] >= '0' && number[0] <= '9';
    const bool superscript = number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
    return (digit || superscript) &&
           (EqualsIgnoringCase(port, "COM") || EqualsIgnoringCase(port, "LPT"));
}

}  // namespace

std::string AsFolder(std::string folder) {
    if (folder.empty() || folder.back() != '\\') folder += '\\';
    return folder;
}

std::string FolderOf(const std::string& path) {
    const size_t separator = path.rfind('\\');
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

std::string FileNameOf(const std::string& path) {
    return path.substr(path.find_last_of("\\/") + 1);
}

bool IsUsableInPath(std::string_view name) {
    // A NUL byte would end the path early, naming another file (a GUID "cache.ini\0").
    return name.find_first_of(std::string_view("\\/:\0", 4)) == std::string_view::npos &&
           !IsDeviceName(name);
}

bool IsUsableAsFileName(std::string_view name) {
    if (!IsUsableInPath(name) || name.empty() || name == "." || name == "..") return false;
    // Windows drops a trailing dot or blank: the file made would have another name.
    if (name.back() == '.' || name.back() == ' ') return false;
    for (const char c : name) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || std::string_view("<>\"|?*").find(c) != std::string_view::npos)
            return false;
    }
    return true;
}

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
    return EqualsIgnoringCase(a, b);
}

bool HasExtension(std::string_view name, std::string_view extension) {
    const size_t dot = name.rfind('.');
    return dot != std::string_view::npos && EqualsIgnoringCase(name.substr(dot + 1), extension);
}
