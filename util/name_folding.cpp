#include "util/name_folding.h"

#include <locale.h>
#include <wctype.h>

#include "util/utf.h"

namespace {

// A UTF-16 unit outside ASCII as NTFS's table of capitals folds it, surrogates as they are; one
// whose capital is an ASCII letter (dotless i, long s) stays as it is, as it does there.
char16_t FoldedUnit(char16_t unit) {
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    if (!unicode || (unit >= 0xD800 && unit <= 0xDFFF)) return unit;
    const wint_t upper = towupper_l(static_cast<wint_t>(unit), unicode);
    return upper < 0x80 || upper > 0xFFFF ? unit : static_cast<char16_t>(upper);
}

}  // namespace

std::string FoldedName(std::string_view name) {
    std::string out;
    std::u16string wide;
    if (!IsAsciiName(name) && Utf8ToUtf16(name, wide)) {
        for (char16_t& unit : wide)
            unit = unit < 0x80 ? static_cast<char16_t>(AsciiLower(static_cast<char>(unit)))
                               : FoldedUnit(unit);
        Utf16ToUtf8(wide, out);
        return out;
    }
    out.assign(name);
    for (char& c : out) c = AsciiLower(c);
    return out;
}

bool IsAsciiName(std::string_view name) {
    for (const char c : name)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}
