// Commands that read and set the list, its selection and the game folder label.
#include <algorithm>
#include <sstream>

#include "driver.h"
#include "remote_window.h"
#include "script_line.h"

namespace {

// Ids looked up under the main window by Driver::Control, which throws when the window or the
// control is gone. AwaitPosted in main.cpp spells the list's id as a literal 1000, so the two must
// change together.
const int kList = 1000;
const int kLabel = 1015;

// Looks the list up anew on each call, so the poll in WaitCount ends with a Failure once the main
// window has closed.
int RowCount(Driver& driver) {
    return static_cast<int>(SendMessageW(driver.Control(kList), LB_GETCOUNT, 0, 0));
}

std::vector<std::string> Rows(Driver& driver) {
    std::vector<std::string> rows;
    HWND list = driver.Control(kList);
    const int count = RowCount(driver);
    for (int i = 0; i < count; ++i) rows.push_back(ListRow(list, i));
    return rows;
}

// Yields row numbers in ascending order, which ExpectSelection relies on when it sorts only its
// own side.
std::vector<int> Selected(Driver& driver) {
    std::vector<int> selected;
    HWND list = driver.Control(kList);
    const int count = RowCount(driver);
    // LB_GETSEL answers above zero for a selected row, 0 for an unselected one and LB_ERR (-1) for
    // a bad index, so a plain nonzero test would count an error as selected.
    for (int i = 0; i < count; ++i)
        if (SendMessageW(list, LB_GETSEL, i, 0) > 0) selected.push_back(i);
    return selected;
}

std::string Join(const std::vector<int>& values) {
    std::ostringstream out;
    for (size_t i = 0; i < values.size(); ++i) out << (i ? " " : "") << values[i];
    return values.empty() ? "(none)" : out.str();
}

std::string Describe(const std::vector<std::string>& rows) {
    std::ostringstream out;
    out << rows.size() << " rows";
    // Caps the listing, not the comparison: for 100 rows the message gives the full count and rows
    // 0 to 39.
    for (size_t i = 0; i < rows.size() && i < 40; ++i)
        out << "\n    " << i << ": " << Printable(rows[i]);
    return out.str();
}

void PrintRows(Driver& driver, const Words&) {
    const auto rows = Rows(driver);
    Say("rows " + std::to_string(rows.size()));
    for (size_t i = 0; i < rows.size(); ++i)
        Say("row " + std::to_string(i) + " " + Printable(rows[i]));
}

void ExpectRows(Driver& driver, const Words& words) {
    SyncOrFail(driver);
    // words[0] is the command itself. A bare expect-rows leaves this empty and so demands an empty
    // list.
    const std::vector<std::string> expected(words.begin() + 1, words.end());
    const auto rows = Rows(driver);
    Expect(rows == expected,
           "rows differ\n  expected " + Describe(expected) + "\n  actual   " + Describe(rows));
}

void ExpectCount(Driver& driver, const Words& words) {
    NeedWords(words, 2, "expect-count N");
    SyncOrFail(driver);
    const int count = RowCount(driver);
    Expect(count == ToInt(words[1]),
           "expected " + words[1] + " rows, the list has " + std::to_string(count));
}

// Polls the row count: a long load keeps the window busy, and LB_GETCOUNT waits for it.
void WaitCount(Driver& driver, const Words& words) {
    NeedWords(words, 2, "wait-count N");
    const int wanted = ToInt(words[1]);
    const DWORD start = GetTickCount();
    int count = -1;
    // The count is read before the clock is checked, so a list that already has N rows passes at
    // once. The unsigned tick difference stays right when GetTickCount wraps.
    while ((count = RowCount(driver)) != wanted) {
        Expect(GetTickCount() - start < driver.timeoutMs,
               "the list has " + std::to_string(count) + " rows, not " + words[1]);
        Sleep(20);
    }
    // The count can match while the program still has work in hand, so wait until its thread
    // answers again before the next command runs.
    SyncOrFail(driver);
}

void ExpectRow(Driver& driver, const Words& words) {
    NeedWords(words, 3, "expect-row I TEXT");
    const std::string actual = ListRow(driver.Control(kList), ToInt(words[1]));
    Expect(actual == words[2], "row " + words[1] + " is '" + Printable(actual) + "', expected '" +
                                   Printable(words[2]) + "'");
}

void PrintSelection(Driver& driver, const Words&) {
    Say("selection " + Join(Selected(driver)));
}

void ExpectSelection(Driver& driver, const Words& words) {
    SyncOrFail(driver);
    std::vector<int> expected;
    for (size_t i = 1; i < words.size(); ++i) expected.push_back(ToInt(words[i]));
    // Rows may be named in any order: 5 2 becomes 2 5 to match Selected. Repeats are kept, so 2 2
    // does not match a single selected row 2.
    std::sort(expected.begin(), expected.end());
    const auto actual = Selected(driver);
    Expect(actual == expected,
           "selection differs: expected " + Join(expected) + ", actual " + Join(actual));
}

// Sets rows as a player would with the mouse and Ctrl: only the rows named change.
void SetSelection(Driver& driver, const Words& words, bool select) {
    HWND list = driver.Control(kList);
    // Goes row by row, so a bad index ends the run with the earlier rows already changed.
    // LB_SETSEL takes index -1 as the whole list, so "select -1" selects every row.
    for (size_t i = 1; i < words.size(); ++i)
        Expect(SendMessageW(list, LB_SETSEL, select, ToInt(words[i])) != LB_ERR,
               "no row " + words[i]);
    SyncOrFail(driver);
}

void PrintLabel(Driver& driver, const Words&) {
    Say("label " + Printable(WindowText(driver.Control(kLabel))));
}

void ExpectLabel(Driver& driver, const Words& words) {
    SyncOrFail(driver);
    // Without TEXT the label is expected to be empty.
    const std::string expected = words.size() > 1 ? words[1] : "";
    const std::string actual = WindowText(driver.Control(kLabel));
    Expect(actual == expected,
           "label is '" + Printable(actual) + "', expected '" + Printable(expected) + "'");
}

void ExpectText(Driver& driver, const Words& words) {
    NeedWords(words, 3, "expect-text ID TEXT");
    // ToInt detects the base, so 1015 and 0x3F7 name the same control. The whole text must match,
    // unlike in expect-text-has.
    const std::string actual = WindowText(driver.Control(ToInt(words[1])));
    Expect(actual == words[2], "control " + words[1] + " shows '" + Printable(actual) +
                                   "', expected '" + Printable(words[2]) + "'");
}

// expect-text-has ID TEXT: the control's text holds TEXT somewhere.
void ExpectTextHas(Driver& driver, const Words& words) {
    NeedWords(words, 3, "expect-text-has ID TEXT");
    SyncOrFail(driver);
    const std::string actual = WindowText(driver.Control(ToInt(words[1])));
    Expect(actual.find(words[2]) != std::string::npos, "control " + words[1] + " shows '" +
                                                           Printable(actual) + "', which lacks '" +
                                                           Printable(words[2]) + "'");
}

// Remembers rows, selection, label and frame, for expect-unchanged.
void Snapshot(Driver& driver, const Words&) {
    SyncOrFail(driver);
    GetWindowRect(driver.Main(), &driver.picture.outer);
    driver.picture.rows = Rows(driver);
    driver.picture.selected = Selected(driver);
    driver.picture.label = WindowText(driver.Control(kLabel));
}

void ExpectUnchanged(Driver& driver, const Words&) {
    // This must be a copy: Snapshot overwrites driver.picture, and a reference would compare the
    // new picture with itself. The new picture then stays as the baseline for the next
    // expect-unchanged.
    const WindowPicture before = driver.picture;
    Snapshot(driver, {});
    const WindowPicture& now = driver.picture;
    Expect(now.rows == before.rows,
           "rows changed\n  before " + Describe(before.rows) + "\n  now    " + Describe(now.rows));
    Expect(now.selected == before.selected,
           "selection changed: before " + Join(before.selected) + ", now " + Join(now.selected));
    Expect(now.label == before.label, "label changed: '" + Printable(now.label) + "'");
    Expect(EqualRect(&now.outer, &before.outer), "the window moved or changed size");
}

}  // namespace

void AddListCommands(CommandTable& table) {
    table["rows"] = PrintRows;
    table["expect-rows"] = ExpectRows;
    table["expect-count"] = ExpectCount;
    table["wait-count"] = WaitCount;
    table["expect-row"] = ExpectRow;
    table["selection"] = PrintSelection;
    table["expect-selection"] = ExpectSelection;
    // Table entries take only the driver and the words, so the lambdas fix the flag that tells
    // select from deselect.
    table["select"] = [](Driver& d, const Words& w) { SetSelection(d, w, true); };
    table["deselect"] = [](Driver& d, const Words& w) { SetSelection(d, w, false); };
    table["label"] = PrintLabel;
    table["expect-label"] = ExpectLabel;
    table["expect-text"] = ExpectText;
    table["expect-text-has"] = ExpectTextHas;
    table["snapshot"] = Snapshot;
    table["expect-unchanged"] = ExpectUnchanged;
}
