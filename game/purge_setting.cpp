#include "game/purge_setting.h"

#include <string_view>

#include "game/ini_values.h"
#include "util/count_text.h"

std::optional<int> ReadPurgeCacheDays(FileSystem& files, const std::string& ini) {
    if (ini.empty()) return std::nullopt;
    const std::optional<std::string> bytes = ReadIniText(files, ini);
    if (!bytes) return std::nullopt;
    std::optional<int> days;
    for (std::string_view value : IniValues(*bytes, "Core.System", "PurgeCacheDays")) {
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

std::string PurgeNote(FileSystem& files, const std::string& ini) {
    const std::optional<int> days = ReadPurgeCacheDays(files, ini);
    if (!days) return "";
    // The ini by its whole path, which the command line writes as the system writes paths.
    if (*days == 0) return "The game keeps cached files (PurgeCacheDays=0 in " + ini + ").";
    return "The game deletes cached files it has not used for " +
           CountText(static_cast<uint64_t>(*days), "day", "days") + " (PurgeCacheDays in " + ini +
           "): move those to keep into the game's folders.";
}
