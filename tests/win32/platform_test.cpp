// The real file operations, text reader and writer and application name under Windows (or
// Wine), held to the same contracts as the host model that the unit tests use.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "cache/cache_index_writer.h"
#include "platform/win32/win32_ansi_code_page.h"
#include "platform/line_reader.h"
#include "platform/win32/application_name.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_list_box.h"
#include "tests/contract/file_system_contract.h"
#include "tests/win32/check.h"

namespace {

// A folder of its own under the temporary folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder() {
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        path_ = std::string(temp) + "tarnbrook-platform-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(path_.c_str(), nullptr);
    }
    ~ScratchFolder() { RemoveTree(path_); }

    std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

  private:
    static void RemoveTree(const std::string& folder) {
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::string name = found.cFileName;
                if (name == "." || name == "..") continue;
                const std::string path = folder + "\\" + name;
                if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(path);
                else {
                    SetFileAttributesA(path.c_str(),
                                       FILE_ATTRIBUTE_NORMAL);  // else a read-only file stays
                    DeleteFileA(path.c_str());
                }
            } while (FindNextFileA(search, &found));
            FindClose(search);
        }
        RemoveDirectoryA(folder.c_str());
    }

    std::string path_;
};

void WriteBytes(const std::string& path, const std::string& bytes) {
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    DWORD written = 0;
    WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
}

// The file's bytes, or "<missing>".
std::string ReadBytes(const std::string& path) {
    ScopedHandle file(CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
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

    void MakeFolder(const std::string& path) override { CreateDirectoryA(path.c_str(), nullptr); }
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
        held_[path] = ScopedHandle(CreateFileA(path.c_str(), GENERIC_READ, 0, nullptr,
                                               OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        CHECK_CASE(held_[path].valid(), caseName_);
    }
    void Release(const std::string& path) override {
        // Handles are held by the spelling they were opened with; the file is one whatever.
        for (auto it = held_.begin(); it != held_.end();) {
            if (lstrcmpiA(it->first.c_str(), path.c_str()) == 0)
                it = held_.erase(it);
            else
                ++it;
        }
    }
    void MarkReadOnly(const std::string& path) override {
        CHECK_CASE(SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY), caseName_);
    }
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
        WIN32_FIND_DATAA found;
        HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE) return;
        do {
            const std::string name = found.cFileName;
            if (name == "." || name == "..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                AddFilesUnder(folder + "\\" + name, prefix + name + "\\", out);
            else
                out.push_back(prefix + name);
        } while (FindNextFileA(search, &found));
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

// Every case of the contract, each in a folder of its own; the host model runs the same.
void FileSystemContractHolds(const ScratchFolder& scratch) {
    const bool wine = RunningUnderWine();
    int number = 0;
    for (const FileSystemCase& c : FileSystemCases()) {
        const std::string folder = scratch / ("contract" + std::to_string(number++));
        CreateDirectoryA(folder.c_str(), nullptr);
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
        ScopedHandle writer(CreateFileA(index.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        CHECK(writer.valid());
        CHECK(!files.ProbeExclusive(index));
        CHECK(files.OpenForReading(index) != nullptr);
    }
    CHECK(files.ProbeExclusive(index));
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
    CreateDirectoryA((scratch / "game").c_str(), nullptr);
    CreateDirectoryA((game + "Cache").c_str(), nullptr);
    const std::string index = game + "Cache\\cache.ini";
    WriteBytes(index, "[Cache]\r\nOLD=old.u\r\n[Other]\r\nx\r\n");
    CacheTable table;
    table.AddEntry("guid", "DM-Tarn.ut2");
    table.AddEntry("A", "");
    WriteCacheIndex(files, codePage, game, table, {});
    CHECK(ReadBytes(index) == "[Cache]\r\nguid=DM-Tarn.ut2\r\nA=\r\n");
    CHECK(ReadBytes(index + ".tmp") == "<missing>");
    WriteCacheIndex(files, codePage, game, CacheTable(), {});
    CHECK(ReadBytes(index) == "[Cache]\r\n");
    // A new file is never one that exists.
    CHECK(files.CreateNew(index) == nullptr);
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
        parent_ = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 300, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        list.Attach(CreateWindowExA(0, "LISTBOX", "",
                                    WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY |
                                        LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL,
                                    0, 0, 200, 200, parent_, nullptr, GetModuleHandleA(nullptr),
                                    nullptr));
    }
    ~TestList() { DestroyWindow(parent_); }
    TestList(const TestList&) = delete;
    TestList& operator=(const TestList&) = delete;

    // Row texts with a "*" on selected rows, and the top row.
    std::vector<std::string> Rows() {
        std::vector<std::string> rows;
        for (int row = 0; row < list.GetCount(); ++row) {
            char text[64] = {};
            SendMessageA(list.hwnd(), LB_GETTEXT, static_cast<WPARAM>(row),
                         reinterpret_cast<LPARAM>(text));
            rows.push_back(std::string(text) + (list.GetSel(row) > 0 ? "*" : ""));
        }
        return rows;
    }
    int Top() { return static_cast<int>(SendMessageA(list.hwnd(), LB_GETTOPINDEX, 0, 0)); }

    Win32ListBox list;

  private:
    HWND parent_;
};

void FillForDeletion(TestList& target, int rows, int top) {
    target.list.BeginUpdate(static_cast<size_t>(rows));
    for (int row = 0; row < rows; ++row) target.list.AddString("row" + std::to_string(row));
    target.list.EndUpdate();
    for (int row = 0; row < rows; row += 3) target.list.SetSel(true, row);
    SendMessageA(target.list.hwnd(), LB_SETTOPINDEX, static_cast<WPARAM>(top), 0);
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
        ReaderReadsRealFiles(scratch);
        IndexRewriteStoresExactBytes(scratch);
    }
    ApplicationNameIsTheProgramFileName();
    ListDeletesRowsAsOneByOne();
    ListSelectsRangesAsRowByRow();
    std::printf("%s\n", FailureCount() == 0 ? "platform test passed" : "platform test FAILED");
    return FailureCount() == 0 ? 0 : 1;
}
