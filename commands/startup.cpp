#include "commands/startup.h"

#include "cache/cache_paths.h"
#include "commands/index_loader.h"
#include "util/ascii_case.h"

const char kNoIndexFoundHint[] =
    "No cache index was found: not at c:\\ut2004\\cache\\cache.ini, nor at "
    "C:\\UnrealTournament2004\\Cache\\cache.ini, nor where the game's installer or Steam "
    "records the game, nor where the other games of its family are usually installed."
    "\r\n\r\nFile > Open Cache.ini opens an index "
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
    const std::string inGameFolder =
        IndexPathFor(AsFolder(folder), IdentifyGame(files, AsFolder(folder)).layout);
    // The Cache folder itself holds the index, unless it is a game folder of that name; a cache
    // folder the game's CachePath names ("../MyCache") is one whatever its name.
    const std::string last = FileNameOf(folder);
    const std::string inFolder = AsFolder(folder) + "cache.ini";
    if (files.FileExists(inGameFolder) || !files.FileExists(inFolder)) return inGameFolder;
    if (SamePathIgnoringCase(last, "Cache")) return inFolder;
    const std::string parent = FolderOf(folder);
    if (!parent.empty() &&
        SamePathIgnoringCase(IdentifyGame(files, AsFolder(parent)).layout.cacheFolder, last))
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
    const std::vector<FoundIndex> found = FindUsualIndexes(platform.files, search);
    if (found.empty()) {
        platform.ui.SetListHint(kNoIndexFoundHint);
        return outcome;
    }
    outcome.installationCache = FolderOf(found.front().path);
    LoadIfFree(state, platform, found.front().path);
    return outcome;
}

std::vector<FoundIndex> FindUsualIndexes(FileSystem& files, GameSearch& search) {
    std::vector<FoundIndex> found;
    if (files.FileExists(kDefaultIndexPath)) found.push_back({&DefaultGame(), kDefaultIndexPath});
    for (const UsualFolder& usual : InstalledGameFolders(search))
        for (const std::string& path : IndexPathsOfGameFolder(search, usual))
            if (files.FileExists(path)) {
                // The default index again, by another folder's spelling, is one index.
                const bool known = !found.empty() && SamePathIgnoringCase(found[0].path, path);
                if (!known) found.push_back({usual.game, path});
                break;
            }
    return found;
}
