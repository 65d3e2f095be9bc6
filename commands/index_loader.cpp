#include "commands/index_loader.h"

#include "cache/cache_paths.h"
#include "cache/index_fingerprint.h"
#include "game/kind_buttons.h"
#include "platform/file_error.h"
#include "util/count_text.h"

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
    state.gameFolder.clear();
    state.loadedFrom.clear();
    state.table.Clear();
    state.kept.Clear();
    state.indexOnDisk = IndexFingerprint{};
    state.tableIsIndexOnDisk = false;
    state.unwrittenRemovals.clear();
    platform.list.DeleteAll();
    platform.ui.SetGameFolderLabel("");
    platform.ui.SetGameName("");
    platform.ui.SetKindButtons(KindButtonsOf(DefaultGame(), PackageClassifier::Classic()));
}

std::string UnrecognizedLineMessage(const std::string& line) {
    return "Unrecognized Line:\n" + line + "\nBackup your cache.ini before continuing";
}

// An index of junk must not hold the window behind thousands of boxes: the first lines each
// get their own, then one box counts the rest.
constexpr int kUnrecognizedLineBoxes = 10;

std::string MoreUnrecognizedLinesMessage(int more) {
    return CountText(static_cast<uint64_t>(more), "more line", "more lines") +
           " of the index could not be used either.\nThey are kept in the index as they are; "
           "no box is shown for them.";
}

}  // namespace

std::string RefusedIndexMessage(const std::string& path) {
    return "This file cannot be loaded as a cache index:\n" + path +
           "\nThe index must stand in a folder under the game's folder, such as "
           "C:\\UT2004\\Cache\\cache.ini.";
}

std::string UnopenedIndexMessage(const std::string& path) {
    return "The cache index could not be opened:\n" + path +
           "\nIt may be missing, unreadable or locked by another program. Nothing was changed.";
}

bool ProbeIndexFile(FileSystem& files, const std::string& path) {
    return files.ProbeExclusive(path);
}

std::string CountedUnusableLinesMessage(int count) {
    return CountText(static_cast<uint64_t>(count), "line", "lines") + " of the index " +
           (count == 1 ? "is" : "are") + " no entry (other sections, notes, stray text); " +
           (count == 1 ? "it is" : "they are") + " kept as " + (count == 1 ? "it is" : "they are") +
           ".";
}

void LoadCacheIndex(CacheState& state, Platform& platform, const std::string& path,
                    UnusableLines unusable) {
    WaitCursor wait(platform.ui);
    // Refused before anything changes: a game folder is needed for every later path.
    std::optional<std::string> gameFolder = DeriveGameFolder(path);
    if (!gameFolder) {
        platform.ui.ShowMessage(RefusedIndexMessage(path), nullptr, BoxStyle::Error);
        return;
    }
    std::unique_ptr<ReadableFile> file = platform.files.OpenForReading(path);
    if (!file) {
        platform.ui.ShowMessage(UnopenedIndexMessage(path), nullptr, BoxStyle::Error);
        return;
    }

    // The entries go to a table of their own and replace the state's only once the read has
    // ended, so that no failure can leave them under the previous index's game folder.
    CacheTable table;
    GameOfFolder game = IdentifyGame(platform.files, *gameFolder);
    IndexKeptLines kept;
    IndexFingerprint indexOnDisk;
    bool tableIsIndexOnDisk = true;
    std::string failure;
    try {
        platform.list.DeleteAll();
        int unrecognized = 0;
        {
            ListFill fill(platform.list);
            indexOnDisk = ReadCacheIndexFingerprinted(
                *file, platform.codePage, table, kept,
                [&](int index, const std::string& fileName) {
                    platform.list.AddString(fileName);
                    fill.RowAdded(index + 1);
                },
                [&](const std::string& line) {
                    if (++unrecognized > kUnrecognizedLineBoxes ||
                        unusable == UnusableLines::Counted)
                        return;
                    fill.Pause();
                    platform.ui.ShowMessage(UnrecognizedLineMessage(line), nullptr, BoxStyle::Ok);
                    fill.Resume();
                });
        }
        if (unusable == UnusableLines::Counted && unrecognized > 0)
            platform.ui.ShowMessage(CountedUnusableLinesMessage(unrecognized), nullptr,
                                    BoxStyle::Ok);
        else if (unrecognized > kUnrecognizedLineBoxes)
            platform.ui.ShowMessage(
                MoreUnrecognizedLinesMessage(unrecognized - kUnrecognizedLineBoxes), nullptr,
                BoxStyle::Ok);
        file.reset();
        // Later rewrites go to the game folder's index, which is another file when the index
        // came from elsewhere: what that one holds now is what they must compare with, and
        // they take it, not the table, as their base.
        const std::string rewritten = IndexPathFor(*gameFolder, game.layout);
        if (!SamePathIgnoringCase(path, rewritten)) {
            indexOnDisk = FingerprintIndexFile(platform.files, rewritten);
            tableIsIndexOnDisk = false;
        }
    } catch (const FileError& e) {
        failure = e.what();
    } catch (const std::exception& e) {
        failure = "The cache index could not be loaded:\n" + path + "\n" + e.what();
    } catch (...) {
        failure = "The cache index could not be loaded:\n" + path;
    }
    if (!failure.empty()) {
        // A half-read index must never be the base of a later rewrite.
        file.reset();
        ShowNothingLoaded(state, platform);
        platform.ui.ShowMessage(failure, nullptr, BoxStyle::Error);
        return;
    }

    state.table = std::move(table);
    state.kept = std::move(kept);
    state.gameFolder.swap(*gameFolder);
    state.game = std::move(game);
    state.indexOnDisk = indexOnDisk;
    state.tableIsIndexOnDisk = tableIsIndexOnDisk;
    state.unwrittenRemovals.clear();
    state.loadedFrom = path;
    platform.ui.SetListHint("");
    platform.ui.SetGameFolderLabel(state.gameFolder);
    platform.ui.SetGameName(state.game.game == &DefaultGame() ? ""
                                                              : std::string(state.game.game->name));
    platform.ui.SetKindButtons(KindButtonsOf(*state.game.game, state.game.layout.classifier));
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
