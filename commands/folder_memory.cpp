#include "commands/folder_memory.h"

#include "util/ascii_case.h"

std::string& FolderMemory::For(const std::string& gameFolder) {
    // Windows' names are one in any letter case.
    return byGame_[AsciiUppercased(gameFolder)];
}
