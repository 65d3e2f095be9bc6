#include "commands/installer_manifest.h"

#include "util/ascii_case.h"

std::string ProductInManifest(const std::string& bytes, std::string_view key) {
    std::string text;
    if (bytes.size() >= 2 && bytes[0] == '\xFF' && bytes[1] == '\xFE') {
        for (size_t i = 2; i + 1 < bytes.size(); i += 2)
            if (bytes[i + 1] == '\0' && bytes[i] != '\0') text += bytes[i];
    } else {
        text = bytes;
    }
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.remove_suffix(1);
        if (line.size() > key.size() && EqualsIgnoringCase(line.substr(0, key.size()), key) &&
            line[key.size()] == '=') {
            std::string_view value = line.substr(key.size() + 1);
            if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
                value = value.substr(1, value.size() - 2);
            if (!value.empty()) return std::string(value);
        }
        at = end + 1;
    }
    return "";
}
