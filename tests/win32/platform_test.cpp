// The real file operations, text reader and writer and application name under Windows (or
// Wine), held to the same contracts as the test model that the unit tests use. Every file
// case runs in a folder whose name lies outside the ANSI code page, as a player's may.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cache/cache_index_writer.h"
#include "files/line_reader.h"
#include "files/temporary_file.h"
#include "platform/win32/application_name.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"
#include "platform/win32/win32_ansi_code_page.h"
#include "platform/win32/win32_environment.h"
#include "platform/win32/win32_file_inspector.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_list_box.h"
#include "platform/win32/win32_parallel_work.h"
#include "platform/win32/win32_registry.h"
#include "tests/contract/file_system_contract.h"
#include "tests/contract/parallel_work_contract.h"
#include "tests/win32/check.h"

namespace {

// A folder of its own under the temporary folder, named in Cyrillic, which no Western code
// page holds, removed with everything in it. Paths are UTF-8.
class ScratchFolder {
  public:
    ScratchFolder() {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        wide_ = std::wstring(temp) + L"tarnbrook-platform-Игры-" +
                std::to_wstring(GetCurrentProcessId());
        path_ = Utf8OfWide(wide_);
        CreateDirectoryW(wide_.c_str(), nullptr);
    }
    ~ScratchFolder() { RemoveTree(path_); }

    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }
    // The same folder as the system spells it, for checks that bypass our conversion.
    const std::wstring& wide() const { return wide_; }

  private:
    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(WideOf(folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = Utf8OfWide(found.cFileName);
                if (name == "." || name == "..") continue;
                const std::string path = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else {
                    SetFileAttributesW(WideOf(path).c_str(),
                                       FILE_ATTRIBUTE_NORMAL);  // else a read-only file stays
                    DeleteFileW(WideOf(path).c_str());
                }
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        RemoveDirectoryW(WideOf(folder).c_str());
    }

    std::wstring wide_;
    std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    ScopedHandle file(CreateFileW(WideOf(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The file's bytes, or "<missing>".
std::string ReadBytes(const std::string& path) {
    ScopedHandle file(CreateFileW(WideOf(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) return "<missing>";
    std::string bytes;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file.get(), buffer, sizeof buffer, &read, nullptr) && read > 0)
        bytes.append(buffer, read);
    return bytes;
}

// The contract's set-up and inspection over the Win32 calls themselves.
class Win32Side : public ContractSide {
  public:
    // Under Wine a case that Wine is known to break reports no failure, only whether it did.
    Win32Side(const char* caseName, bool expectDifference)
        : caseName_(caseName), expectDifference_(expectDifference) {}

    void MakeFolder(const std::string& path) override {
        CreateDirectoryW(WideOf(path).c_str(), nullptr);
    }
    void PutFile(const std::string& path, const std::string& bytes) override {
        WriteBytes(path, bytes);
    }
    std::optional<std::string> FileBytes(const std::string& path) override {
        const std::string bytes = ReadBytes(path);
        return bytes == "<missing>" ? std::nullopt : std::optional<std::string>(bytes);
    }
    std::vector<std::string> FilesUnder(const std::string& folder) override {
        std::vector<std::string> out;
        AddFilesUnder(folder, "", out);
        std::sort(out.begin(), out.end());
        return out;
    }
    void HoldOpen(const std::string& path) override {
        held_[path] = ScopedHandle(CreateFileW(WideOf(path).c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        CHECK_CASE(held_[path].valid(), caseName_);
    }
    void Release(const std::string& path) override {
        // Handles are held by the spelling they were opened with; the file is one whatever.
        for (auto it = held_.begin(); it != held_.end();) {
            if (lstrcmpiW(WideOf(it->first).c_str(), WideOf(path).c_str()) == 0)
                it = held_.erase(it);
            else
                ++it;
        }
    }
    void MarkReadOnly(const std::string& path) override {
        CHECK_CASE(SetFileAttributesW(WideOf(path).c_str(), FILE_ATTRIBUTE_READONLY), caseName_);
    }
    // A small volume needs a mount from outside Wine: the end-to-end failed_move scenario
    // makes one and moves onto it.
    bool MakeSmallVolume(const std::string&, size_t) override { return false; }
    void Fail(const char* file, int line, const std::string& what) override {
        ++differences_;
        if (expectDifference_) return;
        std::printf("FAIL %s:%d: [%s] %s\n", file, line, caseName_, what.c_str());
        ++FailureCount();
    }

    int differences() const { return differences_; }

  private:
    static void AddFilesUnder(const std::string& folder, const std::string& prefix,
                              std::vector<std::string>& out) {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW(WideOf(folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return;
        do {
            const std::string name = Utf8OfWide(found.cFileName);
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                AddFilesUnder(folder + "\\" + name, prefix + name + "\\", out);
            else
                out.push_back(prefix + name);
        } while (FindNextFileW(search, &found));
        FindClose(search);
    }

    const char* caseName_;
    bool expectDifference_;
    int differences_ = 0;
    std::map<std::string, ScopedHandle> held_;
};

bool RunningUnderWine() {
    return GetProcAddress(GetModuleHandleA("ntdll.dll"), "wine_get_version") != nullptr;
}

// Every case of the contract, each in a folder of its own; the test model runs the same.
void FileSystemContractHolds(const ScratchFolder& scratch) {
    const bool wine = RunningUnderWine();
    int number = 0;
    for (const FileSystemCase& c : FileSystemCases()) {
        const std::string folder = scratch / ("contract" + std::to_string(number++));
        CreateDirectoryW(WideOf(folder).c_str(), nullptr);
        Win32FileSystem files;
        Win32Side side(c.name, wine && c.wineDiffers);
        c.run(files, folder, side);
        if (wine && c.wineDiffers)
            std::printf(
                "%s: Wine %s (%s)\n", c.name,
                side.differences() > 0 ? "differs from Windows as known" : "now behaves as Windows",
                c.wineDiffers);
    }
}

// Another program writing the file, sharing reading, keeps out the probe but not our reader.
void AnotherProgramsWriterLetsUsRead(const ScratchFolder& scratch) {
    Win32FileSystem files;
    const std::string index = scratch / "written.ini";
    WriteBytes(index, "[Cache]\r\n");
    {
        ScopedHandle writer(CreateFileW(WideOf(index).c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        CHECK(writer.valid());
        CHECK(!files.ProbeExclusive(index));
        CHECK(files.OpenForReading(index) != nullptr);
    }
    CHECK(files.ProbeExclusive(index));
}

// A program that only reads the index does not fail its replace: the replace waits until the
// reader closes it, as a list of it does within moments. A writer fails it.
DWORD WINAPI CloseLater(void* handle) {
    Sleep(300);
    delete static_cast<std::unique_ptr<ReadableFile>*>(handle);
    return 0;
}

void AReaderOnlyDelaysAReplace(const ScratchFolder& scratch) {
    Win32FileSystem files;
    const std::string index = scratch / "read.ini";
    const std::string fresh = scratch / "read.ini.new";
    WriteBytes(index, "[Cache]\r\n");
    WriteBytes(fresh, "[Cache]\r\nA=B.ut2\r\n");
    auto* reader = new std::unique_ptr<ReadableFile>(files.OpenForReading(index));
    CHECK(*reader != nullptr);
    CHECK(!files.HeldAgainstReplacing(index));
    const HANDLE closer = CreateThread(nullptr, 0, CloseLater, reader, 0, nullptr);
    CHECK(closer != nullptr);
    CHECK(files.ReplaceWith(fresh, index));
    WaitForSingleObject(closer, INFINITE);
    CloseHandle(closer);
    CHECK(ReadBytes(index) == "[Cache]\r\nA=B.ut2\r\n");

    WriteBytes(fresh, "new");
    ScopedHandle writer(CreateFileW(WideOf(index).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    CHECK(writer.valid());
    CHECK(files.HeldAgainstReplacing(index));
    CHECK(!files.ReplaceWith(fresh, index));
}

void ReaderReadsRealFiles(const ScratchFolder& scratch) {
    Win32FileSystem files;
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    };
    const std::string longLine(300, 'x');
    const Case cases[] = {
        {"empty line, last line without end", "a\n\nb", {"a", "", "b"}},
        {"CR LF is one line end", "a\r\nb\r\n", {"a", "b"}},
        {"a lone CR stays", "a\rb\r\n", {"a\rb"}},
        {"0x1A ends the input",
         "a\r\n\x1A"
         "b\r\n",
         {"a"}},
        {"a long line is read whole", longLine + "\r\n", {longLine}},
        {"an empty file has no line", "", {}},
    };
    int number = 0;
    for (const Case& c : cases) {
        const std::string path = scratch / ("read" + std::to_string(number++) + ".ini");
        WriteBytes(path, c.bytes);
        std::unique_ptr<ReadableFile> file = files.OpenForReading(path);
        CHECK_CASE(file != nullptr, c.name);
        if (!file) continue;
        LineReader reader(*file);
        std::vector<std::string> lines;
        std::string line;
        while (reader.ReadString(line)) lines.push_back(line);
        CHECK_CASE(lines == c.lines, c.name);
    }
}

// The index rewrite on the real file system: exact bytes, old index replaced, no leftovers.
void IndexRewriteStoresExactBytes(const ScratchFolder& scratch) {
    Win32FileSystem files;
    Win32AnsiCodePage codePage;
    const std::string game = scratch / "game" + "\\";
    CreateDirectoryW(WideOf(scratch / "game").c_str(), nullptr);
    CreateDirectoryW(WideOf(game + "Cache").c_str(), nullptr);
    const std::string index = game + "Cache\\cache.ini";
    WriteBytes(index, "[Cache]\r\nOLD=old.u\r\n[Other]\r\nx\r\n");
    CacheTable table;
    table.AddEntry("guid", "DM-Tarn.ut2");
    table.AddEntry("A", "");
    WriteCacheIndex(files, codePage, game, GameLayout(), table, {});
    CHECK(ReadBytes(index) == "[Cache]\r\nguid=DM-Tarn.ut2\r\nA=\r\n");
    CHECK(ReadBytes(index + kPartExtension) == "<missing>");
    WriteCacheIndex(files, codePage, game, GameLayout(), CacheTable(), {});
    CHECK(ReadBytes(index) == "[Cache]\r\n");
    // A new file is never one that exists.
    CHECK(files.CreateNew(index) == nullptr);
}

// Names in UTF-8 and as the system spells them, none of them in code page 1252 but the first.
struct ForeignName {
    const char* utf8;
    const wchar_t* wide;
};
const ForeignName kForeignNames[] = {
    {"DM-Café.ut2", L"DM-Caf\u00E9.ut2"},
    {"Карта.ut2", L"\u041A\u0430\u0440\u0442\u0430.ut2"},
    {"地図.utx", L"\u5730\u56F3.utx"},
    {"DM-😀.ut2", L"DM-\U0001F600.ut2"},
};

bool ExistsAsSpelled(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A file named in any character is created, found, sized, listed, moved, replaced and removed
// under exactly that name.
void FilesKeepNamesOutsideTheCodePage(const ScratchFolder& scratch) {
    Win32FileSystem files;
    Win32FileInspector inspector;
    const std::string games = scratch / "Игры";
    const std::wstring wideGames = scratch.wide() + L"\\\u0418\u0433\u0440\u044B";
    CreateDirectoryW(wideGames.c_str(), nullptr);
    CreateDirectoryW((wideGames + L"\\Maps").c_str(), nullptr);
    for (const ForeignName& name : kForeignNames) {
        const std::string cached = games + "\\" + name.utf8;
        const std::string installed = games + "\\Maps\\" + name.utf8;
        std::unique_ptr<WritableFile> file = files.CreateNew(cached);
        CHECK_CASE(file != nullptr, name.utf8);
        if (!file) continue;
        file->Write("abc", 3);
        file->Finish();
        CHECK_CASE(ExistsAsSpelled(wideGames + L"\\" + name.wide), name.utf8);
        CHECK_CASE(files.FileExists(cached), name.utf8);
        CHECK_CASE(inspector.FileSize(cached) == std::optional<uint64_t>(3), name.utf8);
        CHECK_CASE(inspector.ListFiles(games) == std::vector<std::string>{name.utf8}, name.utf8);
        CHECK_CASE(files.MoveNoReplace(cached, installed), name.utf8);
        CHECK_CASE(ExistsAsSpelled(wideGames + L"\\Maps\\" + name.wide), name.utf8);
        CHECK_CASE(!files.FileExists(cached), name.utf8);
        WriteBytes(cached, "new");
        CHECK_CASE(files.ReplaceWith(cached, installed), name.utf8);
        CHECK_CASE(ReadBytes(installed) == "new" && ReadBytes(cached) == "<missing>", name.utf8);
        CHECK_CASE(files.ProbeExclusive(installed), name.utf8);
        CHECK_CASE(files.OpenForReading(installed) != nullptr, name.utf8);
        CHECK_CASE(files.RemoveFile(installed), name.utf8);
        CHECK_CASE(!ExistsAsSpelled(wideGames + L"\\Maps\\" + name.wide), name.utf8);
    }
    CHECK(inspector.ListFiles(games + "\\Maps") == std::vector<std::string>{});
}

// Bytes that are no UTF-8 name no file: every call refuses them, and the file whose name holds
// the stand-in character in their place is left alone.
void PathsThatAreNotUtf8AreRefused(const ScratchFolder& scratch) {
    Win32FileSystem files;
    Win32FileInspector inspector;
    const std::string folder = scratch / "bytes";
    const std::wstring wideFolder = scratch.wide() + L"\\bytes";
    CreateDirectoryW(wideFolder.c_str(), nullptr);
    const std::wstring standIn = wideFolder + L"\\Caf\uFFFD.ut2";
    ScopedHandle(CreateFileW(standIn.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_NORMAL, nullptr));
    CHECK(ExistsAsSpelled(standIn));
    const std::string notUtf8 = folder + "\\Caf\xE9.ut2";
    CHECK(!files.FileExists(notUtf8));
    CHECK(files.OpenForReading(notUtf8) == nullptr);
    CHECK(!files.ProbeExclusive(notUtf8));
    CHECK(!files.MoveNoReplace(notUtf8, folder + "\\moved.ut2"));
    CHECK(!files.ReplaceWith(notUtf8, folder + "\\moved.ut2"));
    CHECK(!files.RemoveFile(notUtf8));
    CHECK(!inspector.FileSize(notUtf8));
    CHECK(files.CreateNew(folder + "\\New\xE9.ut2") == nullptr);
    CHECK(ExistsAsSpelled(standIn));
    CHECK(inspector.ListFiles(folder) == std::vector<std::string>{"Caf\xEF\xBF\xBD.ut2"});
    DeleteFileW(standIn.c_str());
}

// The installer's folder and Steam's may hold any character, and so may the environment.
void RegistryAndEnvironmentGiveUtf8() {
    const wchar_t kKey[] = L"Software\\Tarnbrook-platform-test\\\u0418\u0433\u0440\u044B";
    const wchar_t kFolder[] = L"C:\\\u0418\u0433\u0440\u044B\\UT2004";
    HKEY key = nullptr;
    CHECK(RegCreateKeyExW(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                          nullptr) == ERROR_SUCCESS);
    if (key) {
        CHECK(RegSetValueExW(key, L"\u041F\u0430\u043F\u043A\u0430", 0, REG_SZ,
                             reinterpret_cast<const BYTE*>(kFolder),
                             sizeof kFolder) == ERROR_SUCCESS);
        RegCloseKey(key);
    }
    Win32Registry registry;
    for (Registry::View view : {Registry::View::Bits32, Registry::View::Bits64})
        CHECK(registry.ReadString(Registry::Root::CurrentUser,
                                  "Software\\Tarnbrook-platform-test\\Игры", "Папка",
                                  view) == std::optional<std::string>("C:\\Игры\\UT2004"));
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tarnbrook-platform-test");

    CHECK(SetEnvironmentVariableW(L"TARNBROOK_\u0418\u0413\u0420\u042B", kFolder));
    CHECK(Win32Environment().Variable("TARNBROOK_ИГРЫ") ==
          std::optional<std::string>("C:\\Игры\\UT2004"));
}

void ApplicationNameIsTheProgramFileName() {
    CHECK(ApplicationName() == "platform_test");
    struct Case {
        const char* path;
        const char* name;
    };
    const Case cases[] = {
        {"C:\\Games\\Quillfen.exe", "Quillfen"},
        {"Quillfen.exe", "Quillfen"},
        {"C:\\Tools.d\\Quillfen", "Quillfen"},
        {"C:\\Tools\\quill.fen.exe", "quill.fen"},
    };
    for (const Case& c : cases) CHECK_CASE(ApplicationNameFromPath(c.path) == c.name, c.path);
}

// A real list control like the main window's, in a hidden window of its own.
class TestList {
  public:
    TestList() {
        // Unicode windows, as the controls of the program's dialogs are.
        parent_ = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        list.Attach(CreateWindowExW(0, L"LISTBOX", L"",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY |
                                        LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL,
                                    0, 0, 200, 200, parent_, nullptr, GetModuleHandleW(nullptr),
                                    nullptr));
    }
    ~TestList() { DestroyWindow(parent_); }
    TestList(const TestList&) = delete;
    TestList& operator=(const TestList&) = delete;

    // Row texts with a "*" on selected rows, and the top row.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetCount(); ++row) {
            wchar_t text[64] = {};
            SendMessageW(list.hwnd(), LB_GETTEXT, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(text));
            rows.push_back(Utf8OfWide(text) + (list.GetSel(row) > 0 ? "*" : ""));
        }
        return rows;
    }
    int Top() { return static_cast<int>(SendMessageW(list.hwnd(), LB_GETTOPINDEX, 0, 0)); }

    Win32ListBox list;

  private:
    HWND parent_;
};

void FillForDeletion(TestList& target, int rows, int top) {
    target.list.BeginUpdate(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) target.list.AddString("row" + std::to_string(row));
    target.list.EndUpdate();
    for (int row = 0; row < rows; row += 3) target.list.SetSel(true, row);
    SendMessageW(target.list.hwnd(), LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
}

// However many rows go, the list ends as if each had gone by LB_DELETESTRING in turn.
void ListDeletesRowsAsOneByOne() {
    struct Case {
        const char* name;
        int rows;
        int top;
        std::vector<int> deleted;
    };
    std::vector<int> everyOther;
    for (int row = 0; row < 200; row += 2) everyOther.push_back(row);
    std::vector<int> all;
    for (int row = 0; row < 120; ++row) all.push_back(row);
    const Case cases[] = {
        {"a few rows", 20, 0, {0, 5, 6, 19}},
        {"many rows, top row kept", 200, 50, everyOther},
        {"many rows, top row deleted", 200, 51, everyOther},
        {"every row", 120, 10, all},
        {"none", 10, 0, {}},
    };
    for (const Case& c : cases) {
        TestList bulk;
        TestList single;
        FillForDeletion(bulk, c.rows, c.top);
        FillForDeletion(single, c.rows, c.top);
        bulk.list.DeleteRows(c.deleted);
        single.list.ListBox::DeleteRows(c.deleted);
        CHECK_CASE(bulk.Rows() == single.Rows(), c.name);
        CHECK_CASE(bulk.Top() == single.Top(), c.name);
        CHECK_CASE(bulk.list.GetCount() == c.rows - static_cast<int>(c.deleted.size()), c.name);
    }
    TestList cleared;
    FillForDeletion(cleared, 5, 0);
    cleared.list.DeleteAll();
    CHECK(cleared.list.GetCount() == 0);
    CHECK(cleared.list.GetSel(0) == ListBox::kError);
}

// Rows in any character show as they are, also after a deletion that rebuilds the list.
void ListShowsRowsInAnyCharacter() {
    TestList target;
    std::vector<std::string> expected;
    std::vector<int> deleted;
    for (int row = 0; row < 40; ++row) {
        const ForeignName& name = kForeignNames[row % 4];
        target.list.AddString(name.utf8);
        wchar_t text[64] = {};
        SendMessageW(target.list.hwnd(), LB_GETTEXT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(text));
        CHECK_CASE(std::wstring(text) == name.wide, name.utf8);
        if (row % 5 == 0)
            expected.push_back(name.utf8);
        else
            deleted.push_back(row);
    }
    target.list.DeleteRows(deleted);
    CHECK(target.Rows() == expected);
}

// A range sets exactly the rows it names, as setting each row in turn does.
void ListSelectsRangesAsRowByRow() {
    struct Case {
        const char* name;
        bool select;
        int first;
        int last;
    };
    const Case cases[] = {
        {"select a range", true, 2, 7},     {"deselect a range", false, 0, 9},
        {"select one row", true, 4, 4},     {"deselect one row", false, 3, 3},
        {"deselect two rows", false, 6, 7},
    };
    for (const Case& c : cases) {
        TestList range;
        TestList single;
        FillForDeletion(range, 12, 0);
        FillForDeletion(single, 12, 0);
        range.list.SetSelRange(c.select, c.first, c.last);
        single.list.ListBox::SetSelRange(c.select, c.first, c.last);
        CHECK_CASE(range.Rows() == single.Rows(), c.name);
    }
}

}  // namespace

int main() {
    {
        ScratchFolder scratch;
        FileSystemContractHolds(scratch);
        AnotherProgramsWriterLetsUsRead(scratch);
        AReaderOnlyDelaysAReplace(scratch);
        ReaderReadsRealFiles(scratch);
        IndexRewriteStoresExactBytes(scratch);
        FilesKeepNamesOutsideTheCodePage(scratch);
        PathsThatAreNotUtf8AreRefused(scratch);
    }
    RegistryAndEnvironmentGiveUtf8();
    ApplicationNameIsTheProgramFileName();
    ListDeletesRowsAsOneByOne();
    ListSelectsRangesAsRowByRow();
    ListShowsRowsInAnyCharacter();
    // Threads of CreateThread and semaphores, held to what the pipeline of .uz files needs.
    Win32ParallelWork parallel(4);
    CheckParallelWork(parallel, [](const char* what) {
        std::printf("FAIL parallel work: %s\n", what);
        ++FailureCount();
    });
    std::printf("%s\n", FailureCount() == 0 ? "platform test passed" : "platform test FAILED");
    return FailureCount() == 0 ? 0 : 1;
}
