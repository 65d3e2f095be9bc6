#include "game/ini_values.h"

#include <cctype>

#include "util/ascii_case.h"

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
