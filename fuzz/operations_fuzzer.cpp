// Random commands on a small game folder of real files: selection, Move, Delete, loading the
// index again and injected failures. After each command list and table agree, a rewritten
// index reads back to exactly the table (an index not rewritten is unchanged), and every file
// that changed on disk is one the command was entitled to change, inside the game folder.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "cache/cache_index_reader.h"
#include "cache/cache_paths.h"
#include "cache/index_file_reader.h"
#include "commands/delete_from_cache.h"
#include "commands/index_loader.h"
#include "commands/move_to_folders.h"
#include "commands/selection_commands.h"
#include "fuzz/fuzz_check.h"
#include "tests/model/model_ansi_code_page.h"
#include "tests/model/model_file_system.h"
#include "tests/model/model_list_box.h"
#include "tests/model/model_user_interface.h"
#include "tests/support/memory_file.h"

namespace {

using Op = ModelFileSystem::Op;
// By path relative to C:\ with letters folded, as Windows compares names: two GUIDs that
// differ only in case name one cached file.
using Snapshot = std::map<std::string, std::string>;

constexpr char kGame[] = "C:\\UT2004\\";
constexpr char kIndex[] = "C:\\UT2004\\Cache\\cache.ini";
constexpr char kRoot[] = "C:\\";
constexpr size_t kMaxIndexBytes = 2048;
constexpr int kMaxCommands = 48;

const char* const kFolders[] = {"Maps", "Textures", "System", "Sounds", "StaticMeshes", "Music"};
const char* const kCategories[] = {"Maps", "StaticMeshes", "Textures", "Sounds", "System"};
const Op kFailable[] = {Op::OpenForReading, Op::Read, Op::CreateNew, Op::Write,
                        Op::Finish,         Op::Move, Op::Replace,   Op::Remove};

bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

std::string Folded(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The index, and the start of its temporary files' names, as a snapshot key.
const std::string kIndexKey = Folded("UT2004\\Cache\\cache.ini");

// Every file on the drive with its bytes.
Snapshot TakeSnapshot(const ModelFileSystem& files) {
    Snapshot out;
    for (const std::string& relative : files.FilesUnder(kRoot))
        out[Folded(relative)] = files.FileBytes(kRoot + relative).value_or("");
    return out;
}

// The index and its temporary files are the writer's business, checked on their own.
Snapshot WithoutIndexFiles(Snapshot snapshot) {
    for (auto it = snapshot.begin(); it != snapshot.end();)
        it = StartsWith(it->first, kIndexKey) ? snapshot.erase(it) : ++it;
    return snapshot;
}

CacheTable ReadTable(const std::string& bytes) {
    MemoryFile file(bytes, 1 << 16);
    ModelAnsiCodePage codePage;
    CacheTable table;
    IndexKeptLines kept;
    ReadIndexFile(file, codePage, table, kept, nullptr, nullptr);
    return table;
}

// A cached file for an entry, where its GUID gives a plain name in the cache folder.
void PutCachedFile(ModelFileSystem& files, const std::string& guid) {
    if (guid.find('\0') != std::string::npos || !IsUsableInPath(guid)) return;
    if (guid == "." || guid == "..") return;
    files.PutFile(CachedFilePath(kGame, GameLayout(), guid), "data of " + guid);
}

class Session {
  public:
    explicit Session(FuzzedDataProvider& input) : input_(input) {
        for (const char* folder : kFolders) files_.MakeFolder(std::string(kGame) + folder);
        files_.PutFile("C:\\Outside\\Cache\\G1.uxx", "not ours");
        files_.PutFile("C:\\Outside\\System\\keep.u", "not ours");
        const std::string index =
            input_.ConsumeBytesAsString(input_.ConsumeIntegralInRange<size_t>(0, kMaxIndexBytes));
        files_.PutFile(kIndex, index);
        const CacheTable listed = ReadTable(index);
        for (const CacheEntry& entry : listed.entries())
            if (input_.ConsumeBool()) PutCachedFile(files_, entry.guid);
        LoadCacheIndex(state_, platform_, kIndex);
        CheckAgreement();
    }

    void Run() {
        for (int i = 0; i < kMaxCommands && input_.remaining_bytes() > 0; ++i) RunOne();
    }

  private:
    void RunOne() {
        const int command = input_.ConsumeIntegralInRange(0, 8);
        // Only Move, Delete and loading may touch the disk; a snapshot is dear.
        const bool touchesFiles = command >= 4 && command <= 6;
        const Snapshot before = touchesFiles ? TakeSnapshot(files_) : Snapshot();
        const size_t changesBefore = files_.changes().size();
        const int removesBefore = files_.Calls(Op::Remove);
        const std::optional<std::string> indexBefore = files_.FileBytes(kIndex);
        const int count = state_.table.count();
        // TB_FUZZ_TRACE=1 lists the commands of an input being looked into.
        if (std::getenv("TB_FUZZ_TRACE"))
            std::fprintf(stderr, "command %d with %d entries\n", command, count);
        switch (command) {
            case 0: {
                const int row = input_.ConsumeIntegralInRange(-1, count);
                list_.SetSel(list_.GetSel(row) <= 0, row);
                break;
            }
            case 1:
                ToggleCategory(state_.table, state_.game.layout.classifier, list_,
                               input_.PickValueInArray(kCategories));
                break;
            case 2:
                SelectAll(state_.table, list_);
                break;
            case 3:
                SelectNone(state_.table, list_);
                break;
            case 4:
                MoveToFolders(state_, platform_);
                break;
            case 5:
                ui_.QueueAnswer(input_.ConsumeBool() ? kIdOk : kIdCancel);
                DeleteFromCache(state_, platform_);
                break;
            case 6:
                LoadCacheIndex(state_, platform_, input_.ConsumeBool() ? kIndex : "C:\\x.ini");
                break;
            case 7:
                files_.FailCall(input_.PickValueInArray(kFailable),
                                input_.ConsumeIntegralInRange(1, 3));
                return;  // set-up only
            case 8:
                if (count > 0)
                    PutCachedFile(files_,
                                  state_.table.guid(input_.ConsumeIntegralInRange(0, count - 1)));
                return;  // set-up only
        }
        CheckAgreement();
        if (touchesFiles)
            CheckDisk(before, changesBefore, removesBefore, indexBefore);
        else
            Check(files_.changes().size() == changesBefore);
    }

    void CheckAgreement() {
        const std::vector<std::string> rows = list_.texts();
        Check(rows.size() == state_.table.entries().size());
        for (size_t i = 0; i < rows.size(); ++i)
            Check(rows[i] == state_.table.entries()[i].fileName);
        Check(ui_.waitCount() == 0);
    }

    // Replays the command's moves and removals on the snapshot taken before it; apart from
    // the index, the disk must then look exactly like that.
    void CheckDisk(const Snapshot& before, size_t changesBefore, int removesBefore,
                   const std::optional<std::string>& indexBefore) {
        Snapshot expected = WithoutIndexFiles(before);
        bool indexReplaced = false;
        std::set<std::string> created;  // the writer's temporary files
        const auto relative = [](const std::string& path) {
            Check(StartsWith(path, kGame));
            return Folded(path.substr(sizeof(kRoot) - 1));
        };
        const std::vector<ModelFileSystem::Change>& changes = files_.changes();
        for (size_t i = changesBefore; i < changes.size(); ++i) {
            const ModelFileSystem::Change& change = changes[i];
            const std::string from = relative(change.path);
            switch (change.op) {
                case Op::Move: {
                    const std::string to = relative(change.to);
                    Check(expected.count(from) == 1 && expected.count(to) == 0);
                    expected[to] = expected[from];
                    expected.erase(from);
                    break;
                }
                case Op::Remove:
                    if (created.count(change.path)) break;
                    // A part of the index that an earlier failed rewrite left, which the
                    // next rewrite removes before it begins.
                    if (from != kIndexKey && StartsWith(from, kIndexKey) && before.count(from))
                        break;
                    Check(expected.erase(from) == 1);
                    break;
                case Op::CreateNew:
                    created.insert(change.path);
                    break;
                case Op::Replace:
                    Check(change.to == kIndex && created.count(change.path) == 1);
                    indexReplaced = true;
                    break;
                default:
                    relative(change.path);
                    break;
            }
        }
        const Snapshot after = TakeSnapshot(files_);
        Check(WithoutIndexFiles(after) == expected);
        // A new temporary file outlives a command only when removing it failed too.
        const int removesFailed =
            (files_.Calls(Op::Remove) - removesBefore) -
            static_cast<int>(
                std::count_if(changes.begin() + static_cast<long>(changesBefore), changes.end(),
                              [](const ModelFileSystem::Change& c) { return c.op == Op::Remove; }));
        for (const auto& file : after)
            if (StartsWith(file.first, kIndexKey) && file.first != kIndexKey &&
                !before.count(file.first))
                Check(removesFailed > 0);
        const std::optional<std::string> index = files_.FileBytes(kIndex);
        if (indexReplaced) {
            Check(index.has_value());
            Check(ReadTable(*index).entries() == state_.table.entries());
        } else {
            Check(index == indexBefore);
        }
    }

    FuzzedDataProvider& input_;
    ModelListBox list_;
    ModelUserInterface ui_;
    ModelFileSystem files_;
    ModelAnsiCodePage codePage_;
    Platform platform_{list_, ui_, files_, codePage_};
    CacheState state_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzedDataProvider input(data, size);
    Session session(input);
    session.Run();
    return 0;
}
