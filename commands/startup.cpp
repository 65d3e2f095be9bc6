#include "commands/startup.h"

#include "cache/cache_paths.h"
#include "commands/index_loader.h"
#include "util/ascii_case.h"

const char kNoIndexFoundHint[] =
    "No cache index was found: not at c:\\ut2004\\cache\\cache.ini, nor at "
    "C:\\UnrealTournament2004\\Cache\\cache.ini, nor where the game's installer or Steam "
    "records the game.\r\n\r\nFile > Open Cache.ini opens an index "
    "anywhere: it is the file cache.ini in the Cache folder of the game's folder.";

std::string HeldIndexHint(const std::string& path) {
    return "The cache index " + path +
           " is in use by another program, most likely the game, and was not loaded.\r\n\r\n"
           "Quit the game, then use File > Open Cache.ini to load it.";
}

namespace {

// Loads `path` when it opens shared with nobody; otherwise the list says why it is empty.
void LoadIfFree(CacheState& state, Platform& platform, const std::string& path) {
    if (ProbeIndexFile(platform.files, path))
        LoadCacheIndex(state, platform, path);
    else
        platform.ui.SetListHint(HeldIndexHint(path));
}

}  // namespace

std::string IndexPathOfArgument(FileSystem& files, const std::string& argument) {
    // A missing file that is named like an index is reported as that file.
    const std::string name = FileNameOf(argument);
    const bool namedLikeIndex = name.size() > 4 && EndsWithIgnoringCase(name, ".ini");
    if (namedLikeIndex || files.FileExists(argument)) return argument;
    std::string folder = argument;
    while (folder.size() > 3 && (folder.back() == '\\' || folder.back() == '/')) folder.pop_back();
    const std::string inGameFolder = IndexPathFor(AsFolder(folder));
    // The Cache folder itself holds the index, unless it is a game folder of that name.
    const std::string last = FileNameOf(folder);
    const std::string inFolder = AsFolder(folder) + "cache.ini";
    if (SamePathIgnoringCase(last, "Cache") && !files.FileExists(inGameFolder) &&
        files.FileExists(inFolder))
        return inFolder;
    return inGameFolder;
}

StartupOutcome LoadIndexAtStartup(CacheState& state, Platform& platform, GameSearch& search,
                                  const std::optional<std::string>& argument) {
    state.table.Clear();
    StartupOutcome outcome;
    if (argument && !argument->empty()) {
        const std::string path = IndexPathOfArgument(platform.files, *argument);
        if (!DeriveGameFolder(path)) {
            outcome.deferredError = RefusedIndexMessage(path);
        } else if (ProbeIndexFile(platform.files, path)) {
            LoadCacheIndex(state, platform, path);
            return outcome;
        } else {
            outcome.deferredError = UnopenedIndexMessage(path);
        }
    }

    if (platform.files.FileExists(kDefaultIndexPath)) {
        outcome.installationCache = FolderOf(kDefaultIndexPath);
        if (!ProbeIndexFile(platform.files, kDefaultIndexPath))
            platform.ui.SetListHint(HeldIndexHint(kDefaultIndexPath));
        LoadDefaultIndexAtStartup(state, platform);
        return outcome;
    }
    // The community installer's default folder, which need not be in the registry.
    if (platform.files.FileExists(kCommunityIndexPath)) {
        outcome.installationCache = FolderOf(kCommunityIndexPath);
        LoadIfFree(state, platform, kCommunityIndexPath);
        return outcome;
    }
    for (const std::string& folder : InstalledGameFolders(search)) {
        for (const std::string& path : IndexPathsOfGameFolder(search, folder)) {
            if (!platform.files.FileExists(path)) continue;
            outcome.installationCache = FolderOf(path);
            LoadIfFree(state, platform, path);
            return outcome;
        }
    }
    platform.ui.SetListHint(kNoIndexFoundHint);
    return outcome;
}
