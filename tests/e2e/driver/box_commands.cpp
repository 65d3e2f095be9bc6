// Commands for the boxes the program opens: message boxes, the About box, the Open dialog.
#include <cstdio>

#include "driver.h"
// After windows.h, which driver.h brings.
#include <commctrl.h>
#include "remote_window.h"
#include "script_line.h"

namespace {

const int kFileNameCombo = 0x47C;  // cmb13 of the Explorer-style Open dialog
const int kFileNameEdit = 0x480;   // edt1, older templates

HWND WaitForBox(Driver& driver) {
    HWND box = WaitForOwnedDialog(driver.Main(), nullptr, driver.timeoutMs);
    Expect(box != nullptr, "no box owned by the main window appeared within " +
                               std::to_string(driver.timeoutMs) + " ms");
    return box;
}

std::string Buttons(HWND box) {
    std::string names;
    const struct {
        int id;
        const char* name;
    } known[] = {{IDOK, "ok"}, {IDCANCEL, "cancel"}, {IDYES, "yes"}, {IDNO, "no"}};
    for (const auto& button : known) {
        HWND control = GetDlgItem(box, button.id);
        if (control && IsWindowVisible(control))
            names += names.empty() ? button.name : std::string(",") + button.name;
    }
    return names;
}

void Answer(Driver& driver, HWND box, const std::string& answer) {
    const int id = answer == "ok"       ? IDOK
                   : answer == "cancel" ? IDCANCEL
                   : answer == "yes"    ? IDYES
                   : answer == "no"     ? IDNO
                                        : 0;
    Expect(id != 0, "answer must be ok, cancel, yes or no, not " + answer);
    HWND button = GetDlgItem(box, id);
    Expect(button && IsWindowVisible(button), "the box has no " + answer + " button");
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
    Expect(WaitForWindowGone(box, driver.timeoutMs), "the box did not close after " + answer);
    AwaitPosted(driver);
}

std::string Describe(HWND box) {
    HWND text = GetDlgItem(box, kMessageText);
    return "box '" + Printable(WindowText(box)) + "' '" +
           (text ? Printable(WindowText(text)) : std::string("(no text)")) + "' [" + Buttons(box) +
           "]";
}

// expect-box CAPTION TEXT ok|cancel|yes|no [BUTTONS]: the next box, checked, then answered.
void ExpectBox(Driver& driver, const Words& words) {
    NeedWords(words, 4, "expect-box CAPTION TEXT ok|cancel|yes|no [BUTTONS]");
    HWND box = WaitForBox(driver);
    HWND text = GetDlgItem(box, kMessageText);
    Say(Describe(box));
    Expect(WindowText(box) == words[1], "box caption is not '" + Printable(words[1]) + "'");
    Expect(text && WindowText(text) == words[2], "box text is not '" + Printable(words[2]) + "'");
    if (words.size() > 4) Expect(Buttons(box) == words[4], "box buttons are not " + words[4]);
    Expect(!IsWindowEnabled(driver.Main()), "the main window is not disabled under its box");
    Answer(driver, box, words[3]);
}

// expect-dialog CAPTION ok|cancel: a dialog of the program's own, such as the About box.
void ExpectDialog(Driver& driver, const Words& words) {
    NeedWords(words, 3, "expect-dialog CAPTION ok|cancel");
    HWND box = WaitForBox(driver);
    Say(Describe(box));
    Expect(WindowText(box) == words[1], "dialog caption is not '" + Printable(words[1]) + "'");
    Expect(!IsWindowEnabled(driver.Main()), "the main window is not disabled under its dialog");
    Answer(driver, box, words[2]);
}

// Leaves the next box up, for commands that look at the main window meanwhile.
void WaitBox(Driver& driver, const Words&) {
    Say(Describe(WaitForBox(driver)));
}

void ExpectNoBox(Driver& driver, const Words&) {
    SyncOrFail(driver);
    const auto boxes = OwnedDialogs(driver.Main());
    Expect(boxes.empty(), "a box is open: " + (boxes.empty() ? "" : Describe(boxes[0])));
    Expect(IsWindowEnabled(driver.Main()) != 0, "the main window is disabled");
}

// answer-boxes ok|cancel MAX: answers boxes until none is left, printing each.
void AnswerBoxes(Driver& driver, const Words& words) {
    NeedWords(words, 3, "answer-boxes ok|cancel MAX");
    const int most = ToInt(words[2]);
    int answered = 0;
    for (;;) {
        SyncOrFail(driver);
        const auto boxes = OwnedDialogs(driver.Main());
        if (boxes.empty()) break;
        Expect(answered < most, "more than " + words[2] + " boxes");
        Say(Describe(boxes[0]));
        Answer(driver, boxes[0], words[1]);
        ++answered;
    }
    Say("answered " + std::to_string(answered));
}

HWND FileNameEdit(HWND dialog) {
    HWND control = GetDlgItem(dialog, kFileNameCombo);
    if (control && ClassName(control) != "Edit") {
        HWND inner = FindWindowExA(control, nullptr, "Edit", nullptr);
        if (inner) return inner;
    }
    if (!control) control = GetDlgItem(dialog, kFileNameEdit);
    return control;
}

HWND WaitForOpenDialog(Driver& driver, int command = 130) {
    PostMessageW(driver.Main(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    HWND dialog = WaitForBox(driver);
    Say("open dialog '" + Printable(WindowText(dialog)) + "'");
    Expect(FileNameEdit(dialog) != nullptr,
           "the dialog has no file name field: " + Describe(dialog));
    return dialog;
}

// open-file PATH: File > Open Cache.ini, the path typed as file name, then Open.
void OpenIndexFile(Driver& driver, const Words& words) {
    NeedWords(words, 2, "open-file PATH");
    HWND dialog = WaitForOpenDialog(driver);
    HWND edit = FileNameEdit(dialog);
    TypeText(edit, words[1]);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    Expect(WaitForWindowGone(dialog, driver.timeoutMs), "the Open dialog did not take the path");
    // The load runs once the dialog has gone: from here timer-print measures it alone.
    QueryPerformanceCounter(&driver.timerStart);
}

// open-files ID FOLDER NAME...: the menu command ID opens an Open dialog for several files; the
// folder is typed and opened first, then the names, each in quotes, then Open.
void OpenFiles(Driver& driver, const Words& words) {
    NeedWords(words, 4, "open-files ID FOLDER NAME...");
    HWND dialog = WaitForOpenDialog(driver, ToInt(words[1]));
    const auto press = [&] {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    };
    TypeText(FileNameEdit(dialog), words[2]);
    press();
    // The dialog goes into the folder and stays; it empties the field once it is there.
    const DWORD start = GetTickCount();
    while (IsWindow(dialog) && WindowText(FileNameEdit(dialog)) != "" &&
           GetTickCount() - start < driver.timeoutMs)
        Sleep(20);
    Expect(IsWindow(dialog), "the Open dialog closed on the folder " + words[2]);
    std::string names;
    for (size_t i = 3; i < words.size(); ++i) names += (i > 3 ? " \"" : "\"") + words[i] + "\"";
    TypeText(FileNameEdit(dialog), names);
    press();
    Expect(WaitForWindowGone(dialog, driver.timeoutMs), "the Open dialog did not take " + names);
    Say("opened " + std::to_string(words.size() - 3) + " file(s)");
}

// save-file PATH: the Save dialog that is up gets the path typed as file name, then Save.
void SaveFile(Driver& driver, const Words& words) {
    NeedWords(words, 2, "save-file PATH");
    HWND dialog = WaitForBox(driver);
    Say("save dialog '" + Printable(WindowText(dialog)) + "'");
    HWND edit = FileNameEdit(dialog);
    Expect(edit != nullptr, "the dialog has no file name field: " + Describe(dialog));
    TypeText(edit, words[1]);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
    Expect(WaitForWindowGone(dialog, driver.timeoutMs), "the Save dialog did not take the path");
}

// expect-open-dialog TYPE: File > Open Cache.ini shows the file type TYPE and no "Open as
// read-only" box, then is cancelled.
void ExpectOpenDialog(Driver& driver, const Words& words) {
    NeedWords(words, 2, "expect-open-dialog TYPE");
    constexpr int kFileTypeCombo = 0x470;  // cmb1
    constexpr int kReadOnlyCheck = 0x410;  // chx1
    HWND dialog = WaitForOpenDialog(driver);
    HWND types = GetDlgItem(dialog, kFileTypeCombo);
    std::string type;
    if (types) {
        const LRESULT at = SendMessageW(types, CB_GETCURSEL, 0, 0);
        wchar_t text[512] = {};
        if (at != CB_ERR && SendMessageW(types, CB_GETLBTEXTLEN, at, 0) < 511)
            SendMessageW(types, CB_GETLBTEXT, at, reinterpret_cast<LPARAM>(text));
        type = Utf8(text);
    }
    Say("open dialog file type '" + Printable(type) + "'");
    HWND readOnly = GetDlgItem(dialog, kReadOnlyCheck);
    const bool offered = readOnly && IsWindowVisible(readOnly);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    Expect(WaitForWindowGone(dialog, driver.timeoutMs), "the Open dialog did not close");
    AwaitPosted(driver);
    Expect(type == words[1], "the file type is not '" + Printable(words[1]) + "'");
    Expect(!offered, "the dialog offers \"Open as read-only\"");
}

void CancelOpen(Driver& driver, const Words&) {
    HWND dialog = WaitForOpenDialog(driver);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDCANCEL)));
    Expect(WaitForWindowGone(dialog, driver.timeoutMs), "the Open dialog did not close");
    AwaitPosted(driver);
}

// dialog-wait-enabled ID: the open dialog's control ID becomes enabled (work has finished).
void DialogWaitEnabled(Driver& driver, const Words& words) {
    NeedWords(words, 2, "dialog-wait-enabled ID");
    // A progress window may come first: the dialog wanted is the one with the control.
    const DWORD start = GetTickCount();
    HWND control = nullptr;
    while (!control && GetTickCount() - start < driver.timeoutMs) {
        for (HWND dialog : OwnedDialogs(driver.Main()))
            if ((control = GetDlgItem(dialog, ToInt(words[1])))) break;
        if (!control) Sleep(20);
    }
    Expect(control != nullptr, "no dialog with control " + words[1] + " appeared");
    while (!IsWindowEnabled(control) && GetTickCount() - start < driver.timeoutMs) Sleep(20);
    Expect(IsWindowEnabled(control), "control " + words[1] + " stayed disabled");
}

// dialog-press ID: clicks button ID of the open dialog.
void DialogPress(Driver& driver, const Words& words) {
    NeedWords(words, 2, "dialog-press ID");
    HWND dialog = WaitForBox(driver);
    const int id = ToInt(words[1]);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    SyncOrFail(driver);
}

// dialog-expect-text-has ID TEXT: the open dialog's control ID shows TEXT somewhere.
void DialogExpectTextHas(Driver& driver, const Words& words) {
    NeedWords(words, 3, "dialog-expect-text-has ID TEXT");
    HWND dialog = WaitForBox(driver);
    const std::string text = WindowText(GetDlgItem(dialog, ToInt(words[1])));
    Say("dialog control " + words[1] + ": " + Printable(text));
    Expect(text.find(words[2]) != std::string::npos,
           "dialog control " + words[1] + " lacks '" + Printable(words[2]) + "'");
}

// wait-no-box: every box and dialog of the program has closed.
void WaitNoBox(Driver& driver, const Words&) {
    const DWORD start = GetTickCount();
    while (!OwnedDialogs(driver.Main()).empty() && GetTickCount() - start < driver.timeoutMs)
        Sleep(20);
    Expect(OwnedDialogs(driver.Main()).empty(), "a box is still open");
    AwaitPosted(driver);
}

// dialog-double-click ID ROW: a double click on row ROW of the open dialog's list view ID, where
// the list draws it: its rectangle asked of the list in the program's own memory.
void DialogDoubleClick(Driver& driver, const Words& words) {
    NeedWords(words, 3, "dialog-double-click ID ROW");
    HWND dialog = WaitForBox(driver);
    HWND list = GetDlgItem(dialog, ToInt(words[1]));
    Expect(list != nullptr, "the dialog has no control " + words[1]);
    DWORD processId = 0;
    GetWindowThreadProcessId(list, &processId);
    ScopedHandle process(
        OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId));
    Expect(process.get() != nullptr, "cannot open the program's process");
    RECT rect{LVIR_BOUNDS, 0, 0, 0};
    void* remote = VirtualAllocEx(process.get(), nullptr, sizeof rect, MEM_COMMIT | MEM_RESERVE,
                                  PAGE_READWRITE);
    Expect(remote != nullptr, "cannot place a rectangle in the program");
    Expect(WriteProcessMemory(process.get(), remote, &rect, sizeof rect, nullptr) != 0,
           "cannot write into the program");
    const LRESULT got = SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(ToInt(words[2])),
                                     reinterpret_cast<LPARAM>(remote));
    const bool read = ReadProcessMemory(process.get(), remote, &rect, sizeof rect, nullptr) != 0;
    VirtualFreeEx(process.get(), remote, 0, MEM_RELEASE);
    Expect(got && read, "the list has no row " + words[2]);
    const int x = rect.left + 10, y = (rect.top + rect.bottom) / 2;
    Say("double click at " + std::to_string(x) + "," + std::to_string(y));
    PostMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// expect-box-has CAPTION TEXT ok|cancel|yes|no: a message box of that caption whose text holds
// TEXT, answered; a progress window up meanwhile is passed over.
void ExpectBoxHas(Driver& driver, const Words& words) {
    NeedWords(words, 4, "expect-box-has CAPTION TEXT ok|cancel|yes|no");
    HWND box = nullptr;
    for (const DWORD start = GetTickCount(); !box && GetTickCount() - start < driver.timeoutMs;
         Sleep(20)) {
        for (HWND dialog : OwnedDialogs(driver.Main()))
            if (GetDlgItem(dialog, kMessageText) && WindowText(dialog) == words[1]) box = dialog;
    }
    Expect(box != nullptr, "no box '" + Printable(words[1]) + "' appeared");
    HWND text = GetDlgItem(box, kMessageText);
    Say(Describe(box));
    Expect(WindowText(box) == words[1], "box caption is not '" + Printable(words[1]) + "'");
    Expect(text && WindowText(text).find(words[2]) != std::string::npos,
           "box text lacks '" + Printable(words[2]) + "'");
    Answer(driver, box, words[3]);
}

// expect-box-over-dialog CAPTION TEXT ok|cancel|leave: a message box over the open dialog (not
// the main window), whose text holds TEXT, answered, or left up for a screenshot.
void ExpectBoxOverDialog(Driver& driver, const Words& words) {
    NeedWords(words, 4, "expect-box-over-dialog CAPTION TEXT ok|cancel");
    HWND dialog = WaitForBox(driver);
    HWND box = WaitForOwnedDialog(dialog, nullptr, driver.timeoutMs);
    Expect(box != nullptr, "no box over the dialog appeared");
    HWND text = GetDlgItem(box, kMessageText);
    Say(Describe(box));
    Expect(WindowText(box) == words[1], "box caption is not '" + Printable(words[1]) + "'");
    Expect(text && WindowText(text).find(words[2]) != std::string::npos,
           "box text lacks '" + Printable(words[2]) + "'");
    if (words[3] != "leave") Answer(driver, box, words[3]);
}

// clipboard-to PATH: the clipboard's text, in UTF-8, into a file.
void ClipboardTo(Driver& driver, const Words& words) {
    NeedWords(words, 2, "clipboard-to PATH");
    SyncOrFail(driver);
    // A click posted to a button may not have been handled yet, and the program holds the
    // clipboard while it fills it: wait for text, then for the clipboard to open.
    const DWORD start = GetTickCount();
    while (!IsClipboardFormatAvailable(CF_UNICODETEXT) && GetTickCount() - start < driver.timeoutMs)
        Sleep(50);
    bool open = OpenClipboard(driver.Main()) != 0;
    while (!open && GetTickCount() - start < driver.timeoutMs) {
        Sleep(50);
        open = OpenClipboard(driver.Main()) != 0;
    }
    Expect(open, "cannot open the clipboard (error " + std::to_string(GetLastError()) + ")");
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            text = Utf8(wide);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    FILE* out = _wfopen(Wide(words[1]).c_str(), L"wb");
    Expect(out != nullptr, "cannot write " + words[1]);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    Say("clipboard: " + std::to_string(text.size()) + " bytes");
}

}  // namespace

void AddBoxCommands(CommandTable& table) {
    table["dialog-wait-enabled"] = DialogWaitEnabled;
    table["dialog-press"] = DialogPress;
    table["dialog-double-click"] = DialogDoubleClick;
    table["expect-box-over-dialog"] = ExpectBoxOverDialog;
    table["expect-box-has"] = ExpectBoxHas;
    table["save-file"] = SaveFile;
    table["dialog-expect-text-has"] = DialogExpectTextHas;
    table["wait-no-box"] = WaitNoBox;
    table["clipboard-to"] = ClipboardTo;
    table["expect-box"] = ExpectBox;
    table["expect-dialog"] = ExpectDialog;
    table["wait-box"] = WaitBox;
    table["expect-no-box"] = ExpectNoBox;
    table["answer-boxes"] = AnswerBoxes;
    table["open-file"] = OpenIndexFile;
    table["open-files"] = OpenFiles;
    table["expect-open-dialog"] = ExpectOpenDialog;
    table["cancel-open"] = CancelOpen;
}
