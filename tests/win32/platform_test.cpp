// The real file operations, text reader and writer and application name under Windows (or
// Wine), held to the same contracts as the host model that the unit tests use.
#include <cstdio>
#include <string>
#include <vector>

#include "cache/cache_index_writer.h"
#include "platform/line_reader.h"
#include "platform/win32/application_name.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/win32_file_system.h"
#include "platform/win32/win32_list_box.h"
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
                else
                    DeleteFileA(path.c_str());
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

void MovesNeverReplace(const ScratchFolder& scratch) {
    Win32FileSystem files;
    CreateDirectoryA((scratch / "Maps").c_str(), nullptr);
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        bool fromExists;
        bool toExists;
        bool moves;
    };
    const Case cases[] = {
        {"onto an existing file", "a.uxx", "Maps\\taken.ut2", true, true, false},
        {"into a missing folder", "b.uxx", "Nowhere\\b.ut2", true, false, false},
        {"from a missing file", "c.uxx", "Maps\\c.ut2", false, false, false},
        {"into another folder", "d.uxx", "Maps\\d.ut2", true, false, true},
    };
    for (const Case& c : cases) {
        const std::string from = scratch / c.from;
        const std::string to = scratch / c.to;
        if (c.fromExists) WriteBytes(from, "cached");
        if (c.toExists) WriteBytes(to, "installed");
        const bool moved = files.MoveNoReplace(from, to);
        CHECK_CASE(moved == c.moves, c.name);
        const std::string fromAfter = c.moves || !c.fromExists ? "<missing>" : "cached";
        const std::string toAfter = c.moves ? "cached" : c.toExists ? "installed" : "<missing>";
        CHECK_CASE(ReadBytes(from) == fromAfter, c.name);
        CHECK_CASE(ReadBytes(to) == toAfter, c.name);
    }
}

void ProbeFailsWhileTheFileIsOpen(const ScratchFolder& scratch) {
    Win32FileSystem files;
    const std::string index = scratch / "cache.ini";
    WriteBytes(index, "[Cache]\r\n");
    CHECK(files.ProbeExclusive(index));
    CHECK(!files.ProbeExclusive(scratch / "missing.ini"));
    {
        std::unique_ptr<ReadableFile> reader = files.OpenForReading(index);
        CHECK(reader != nullptr);
        CHECK(!files.ProbeExclusive(index));
    }
    {
        // Another program writing the file does not keep our reader out.
        ScopedHandle writer(CreateFileA(index.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        CHECK(writer.valid());
        CHECK(!files.ProbeExclusive(index));
        CHECK(files.OpenForReading(index) != nullptr);
    }
    CHECK(files.ProbeExclusive(index));
    CHECK(files.OpenForReading(scratch / "missing.ini") == nullptr);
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
    const std::string game = scratch / "game" + "\\";
    CreateDirectoryA((scratch / "game").c_str(), nullptr);
    CreateDirectoryA((game + "Cache").c_str(), nullptr);
    const std::string index = game + "Cache\\cache.ini";
    WriteBytes(index, "[Cache]\r\nOLD=old.u\r\n[Other]\r\nx\r\n");
    CacheTable table;
    table.AddEntry("guid", "DM-Tarn.ut2");
    table.AddEntry("A", "");
    WriteCacheIndex(files, game, table);
    CHECK(ReadBytes(index) == "[Cache]\r\nguid=DM-Tarn.ut2\r\nA=\r\n");
    CHECK(ReadBytes(index + ".tmp") == "<missing>");
    WriteCacheIndex(files, game, CacheTable());
    CHECK(ReadBytes(index) == "[Cache]\r\n");
    // A new file is never one that exists.
    CHECK(files.CreateNew(index) == nullptr);
}

void ReplaceAndRemove(const ScratchFolder& scratch) {
    Win32FileSystem files;
    const std::string index = scratch / "index.ini";
    const std::string fresh = scratch / "index.tmp";
    WriteBytes(index, "old");
    WriteBytes(fresh, "new");
    CHECK(files.ReplaceWith(fresh, index));
    CHECK(ReadBytes(index) == "new");
    CHECK(ReadBytes(fresh) == "<missing>");

    const std::string absent = scratch / "absent.ini";
    WriteBytes(fresh, "first");
    CHECK(files.ReplaceWith(fresh, absent));
    CHECK(ReadBytes(absent) == "first");

    CHECK(files.RemoveFile(index));
    CHECK(ReadBytes(index) == "<missing>");
    CHECK(!files.RemoveFile(index));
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
        MovesNeverReplace(scratch);
        ProbeFailsWhileTheFileIsOpen(scratch);
        ReaderReadsRealFiles(scratch);
        IndexRewriteStoresExactBytes(scratch);
        ReplaceAndRemove(scratch);
    }
    ApplicationNameIsTheProgramFileName();
    ListDeletesRowsAsOneByOne();
    ListSelectsRangesAsRowByRow();
    std::printf("%s\n", FailureCount() == 0 ? "platform test passed" : "platform test FAILED");
    return FailureCount() == 0 ? 0 : 1;
}
