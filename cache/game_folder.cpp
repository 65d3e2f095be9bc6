#include "cache/game_folder.h"

#include <cctype>

namespace {

// "X:\..." or "\\server\...": a folder that does not depend on the current drive or folder.
bool IsAbsolute(const std::string& folder) {
    const bool drive = folder.size() >= 3 && std::isalpha(static_cast<unsigned char>(folder[0])) &&
                       folder[1] == ':' && folder[2] == '\\';
    const bool unc = folder.size() >= 3 && folder[0] == '\\' && folder[1] == '\\';
    return drive || unc;
}

}  // namespace

std::optional<std::string> DeriveGameFolder(const std::string& indexPath) {
    // Cut the file name, its backslash, then the name of the folder holding the index.
    const size_t fileSeparator = indexPath.rfind('\\');
    if (fileSeparator == std::string::npos || fileSeparator == 0) return std::nullopt;
    const size_t folderSeparator = indexPath.rfind('\\', fileSeparator - 1);
    if (folderSeparator == std::string::npos) return std::nullopt;
    std::string folder = indexPath.substr(0, folderSeparator + 1);
    if (!IsAbsolute(folder)) return std::nullopt;
    return folder;
}
