#include "cache/index_loader.h"

#include "cache/cache_index_reader.h"
#include "cache/game_folder.h"
#include "platform/file_error.h"
#include "platform/line_reader.h"

namespace {

// Holds the list's drawing while rows are added, storage reserved ahead in doubling steps so
// that a large index fills in linear time; lets the rows show whenever a box comes up.
class ListFill {
  public:
    explicit ListFill(ListBox& list) : list_(list) { list_.BeginUpdate(0); }
    ~ListFill() { list_.EndUpdate(); }
    ListFill(const ListFill&) = delete;
    ListFill& operator=(const ListFill&) = delete;

    void RowAdded(int count) {
        if (static_cast<size_t>(count) < reserved_) return;
        const size_t more = reserved_ == 0 ? 1024 : reserved_;
        list_.BeginUpdate(more);
        reserved_ += more;
    }
    void Pause() { list_.EndUpdate(); }
    void Resume() { list_.BeginUpdate(0); }

  private:
    ListBox& list_;
    size_t reserved_ = 0;
};

void ShowNothingLoaded(CacheState& state, Platform& platform) {
    state.table.Clear();
    platform.list.DeleteAll();
    state.gameFolder.clear();
    platform.ui.SetGameFolderLabel("");
}

}  // namespace

std::string UnrecognizedLineMessage(const std::string& line) {
    return "Unrecognized Line:\n" + line + "\nBackup your cache.ini before continuing";
}

bool ProbeIndexFile(FileSystem& files, const std::string& path) {
    return files.ProbeExclusive(path);
}

void LoadCacheIndex(CacheState& state, Platform& platform, const std::string& path) {
    WaitCursor wait(platform.ui);
    // Refused before anything changes: a game folder is needed for every later path.
    const std::optional<std::string> gameFolder = DeriveGameFolder(path);
    if (!gameFolder) {
        platform.ui.ShowMessage("This file cannot be loaded as a cache index:\n" + path +
                                    "\nThe index must stand in a folder under the game's "
                                    "folder, such as C:\\UT2004\\Cache\\cache.ini.",
                                nullptr, BoxStyle::Error);
        return;
    }
    std::unique_ptr<ReadableFile> file = platform.files.OpenForReading(path);
    if (!file) {
        platform.ui.ShowMessage("The cache index could not be opened:\n" + path +
                                    "\nIt may be missing, unreadable or locked by another "
                                    "program. Nothing was changed.",
                                nullptr, BoxStyle::Error);
        return;
    }

    platform.list.DeleteAll();
    try {
        LineReader reader(*file);
        ListFill fill(platform.list);
        ReadCacheIndex(
            reader, state.table,
            [&](int index, const std::string& fileName) {
                platform.list.AddString(fileName);
                fill.RowAdded(index + 1);
            },
            [&](const std::string& line) {
                fill.Pause();
                platform.ui.ShowMessage(UnrecognizedLineMessage(line), nullptr, BoxStyle::Ok);
                fill.Resume();
            });
    } catch (const FileError& e) {
        // A half-read index must never be the base of a later rewrite.
        file.reset();
        ShowNothingLoaded(state, platform);
        platform.ui.ShowMessage(e.what(), nullptr, BoxStyle::Error);
        return;
    }
    file.reset();

    state.gameFolder = *gameFolder;
    platform.ui.SetGameFolderLabel(state.gameFolder);
    platform.ui.UpdateData(false);
}

void LoadDefaultIndexAtStartup(CacheState& state, Platform& platform) {
    state.table.Clear();
    if (ProbeIndexFile(platform.files, kDefaultIndexPath))
        LoadCacheIndex(state, platform, kDefaultIndexPath);
}

void OpenChosenIndex(CacheState& state, Platform& platform,
                     const std::optional<std::string>& chosenPath) {
    if (chosenPath) LoadCacheIndex(state, platform, *chosenPath);
}
