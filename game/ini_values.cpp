#include "game/ini_values.h"

#include <cctype>

#include "cache/index_file_reader.h"
#include "files/first_bytes.h"
#include "util/ascii_case.h"
#include "util/utf.h"

namespace {

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

bool IsSectionNamed(std::string_view line, std::string_view section) {
    return line.size() == section.size() + 2 && line.front() == '[' && line.back() == ']' &&
           EqualsIgnoringCase(line.substr(1, section.size()), section);
}

}  // namespace

std::vector<std::string_view> IniValues(std::string_view text, std::string_view section,
                                        std::string_view key) {
    std::vector<std::string_view> values;
    bool inSection = false;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view line = Trimmed(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.front() == '[') {
            inSection = IsSectionNamed(line, section);
            continue;
        }
        const size_t equals = line.find('=');
        if (inSection && equals != std::string_view::npos &&
            EqualsIgnoringCase(Trimmed(line.substr(0, equals)), key))
            values.push_back(Trimmed(line.substr(equals + 1)));
    }
    return values;
}

bool HasIniSection(std::string_view text, std::string_view section) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string_view::npos) end = text.size();
        if (IsSectionNamed(Trimmed(text.substr(at, end - at)), section)) return true;
        at = end + 1;
    }
    return false;
}

std::string IniTextOf(std::string bytes) {
    size_t markSize = 0;
    bool marked = false;
    const IndexEncoding encoding = EncodingOfFirstBytes(bytes, markSize, marked);
    if (encoding != IndexEncoding::Utf16Le && encoding != IndexEncoding::Utf16Be)
        return bytes.substr(markSize);
    std::u16string wide;
    wide.reserve(bytes.size() / 2);
    for (size_t at = markSize; at + 1 < bytes.size(); at += 2) {
        const auto first = static_cast<unsigned char>(bytes[at]);
        const auto second = static_cast<unsigned char>(bytes[at + 1]);
        wide += encoding == IndexEncoding::Utf16Le ? static_cast<char16_t>(first | second << 8)
                                                   : static_cast<char16_t>(first << 8 | second);
    }
    return Utf8Of(wide);
}

std::optional<std::string> ReadIniText(FileSystem& files, const std::string& path) {
    // A game's ini is some tens of kilobytes; one past this is read no further.
    constexpr size_t kLongestIni = 4 << 20;
    std::optional<std::string> bytes = ReadFirstBytes(files, path, kLongestIni);
    if (!bytes) return std::nullopt;
    return IniTextOf(std::move(*bytes));
}
