#include "cache/cache_paths.h"

std::string CachedFilePath(const std::string& gameFolder, const std::string& guid) {
    return gameFolder + "Cache\\" + guid + ".uxx";
}

bool IsUsableInPath(std::string_view name) {
    return name.find_first_of("\\/:") == std::string_view::npos;
}
