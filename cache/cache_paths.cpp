/*
 * Cuts the game folder out of an index path and builds other paths from such a folder. The
 * builders put no separator after the game folder, so it must already end in a backslash.
 */
#include "cache/cache_paths.h"

#include "util/windows_path.h"

std::optional<std::string> DeriveGameFolder(const std::string& indexPath) {
    // Cut the file name, its backslash, then the name of the folder holding the index.
    const size_t fileSeparator = indexPath.rfind('\\');
    // At 0, the search below would start from a wrapped-around position.
    if (fileSeparator == std::string::npos || fileSeparator == 0) return std::nullopt;
    const size_t folderSeparator = indexPath.rfind('\\', fileSeparator - 1);
    if (folderSeparator == std::string::npos) return std::nullopt;
    // Keeps the separator: in "C:\UT2004\Cache\cache.ini" it stands at 9, so the first ten
    // characters, "C:\UT2004\", remain.
    std::string folder = indexPath.substr(0, folderSeparator + 1);
    if (!IsAbsoluteWindowsPath(folder)) return std::nullopt;
    return folder;
}

std::string IndexPathFor(const std::string& gameFolder, const GameLayout& layout) {
    return gameFolder + layout.cacheFolder + "\\cache.ini";
}

std::string DestinationPath(const std::string& gameFolder, std::string_view folder,
                            const std::string& fileName) {
    return FolderPath(gameFolder, folder) + fileName;
}

std::string FolderPath(const std::string& gameFolder, std::string_view folder) {
    std::string path = gameFolder;
    path.append(folder).append("\\");
    return path;
}

std::string CachedFilePath(const std::string& gameFolder, const GameLayout& layout,
                           const std::string& guid) {
    return gameFolder + layout.cacheFolder + "\\" + guid + layout.cacheExtension;
}
