#include "game/purge_setting.h"

#include <cctype>
#include <string_view>

#include "files/first_bytes.h"
#include "util/ascii_case.h"
#include "util/count_text.h"

namespace {

// The game's ini is some tens of kilobytes; one past this is read no further.
constexpr size_t kLongestIni = 4 << 20;

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

}  // namespace

std::optional<int> ReadPurgeCacheDays(FileSystem& files, const std::string& gameFolder) {
    const std::optional<std::string> bytes =
        ReadFirstBytes(files, gameFolder + "System\\UT2004.ini", kLongestIni);
    if (!bytes) return std::nullopt;
    std::optional<int> days;
    bool inSection = false;
    size_t at = 0;
    while (at < bytes->size()) {
        size_t end = bytes->find('\n', at);
        if (end == std::string::npos) end = bytes->size();
        const std::string_view line = Trimmed(std::string_view(*bytes).substr(at, end - at));
        at = end + 1;
        if (!line.empty() && line.front() == '[') {
            inSection = EqualsIgnoringCase(line, "[Core.System]");
            continue;
        }
        const size_t equals = line.find('=');
        if (!inSection || equals == std::string_view::npos ||
            !EqualsIgnoringCase(Trimmed(line.substr(0, equals)), "PurgeCacheDays"))
            continue;
        const std::string_view value = Trimmed(line.substr(equals + 1));
        if (value.empty() || value.size() > 6) continue;
        int n = 0;
        bool digits = true;
        for (char c : value) {
            digits = digits && c >= '0' && c <= '9';
            n = n * 10 + (c - '0');
        }
        if (digits) days = n;  // the game takes the last of a key given twice
    }
    return days;
}

std::string PurgeNote(FileSystem& files, const std::string& gameFolder) {
    const std::optional<int> days = ReadPurgeCacheDays(files, gameFolder);
    if (!days) return "";
    // The ini by its whole path, which the command line writes as the system writes paths.
    const std::string ini = gameFolder + "System\\UT2004.ini";
    if (*days == 0) return "The game keeps cached files (PurgeCacheDays=0 in " + ini + ").";
    return "The game deletes cached files it has not used for " +
           CountText(static_cast<uint64_t>(*days), "day", "days") + " (PurgeCacheDays in " + ini +
           "): move those to keep into the game's folders.";
}
