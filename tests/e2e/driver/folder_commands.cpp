// Commands for File > Export for Redirect Server: the shell's folder chooser, the progress
// window, and the message boxes shown while the progress window is up.
#include <cstdio>
#include <functional>

#include "driver.h"
#include "remote_window.h"
#include "script_line.h"

namespace {

const int kExportCommand = 140;    // ID_FILE_EXPORT_REDIRECT
const int kProgressPackage = 201;  // IDC_EXPORT_PACKAGE
const int kProgressDetail = 202;   // IDC_EXPORT_DETAIL
const int kProgressBar = 203;      // IDC_EXPORT_BAR

bool IsChooser(HWND dialog) {
    return FindWindowExA(dialog, nullptr, "SysTreeView32", nullptr) != nullptr;
}

// The progress window of the export and of long Moves and Deletes, whatever its caption.
bool IsProgress(HWND dialog) {
    return GetDlgItem(dialog, kProgressPackage) && GetDlgItem(dialog, kProgressBar);
}

// A message box: its text in control 0xFFFF, and neither of the two windows above.
bool IsMessageBox(HWND dialog) {
    return GetDlgItem(dialog, kMessageText) && !IsChooser(dialog) && !IsProgress(dialog);
}

// Polls the main window's dialogs for one that fits; a failure naming `what` if none comes.
HWND WaitForDialog(Driver& driver, const std::function<bool(HWND)>& fits, const char* what) {
    const DWORD start = GetTickCount();
    for (;;) {
        for (HWND dialog : OwnedDialogs(driver.Main()))
            if (fits(dialog)) return dialog;
        Expect(GetTickCount() - start < driver.timeoutMs,
               std::string("no ") + what + " within " + std::to_string(driver.timeoutMs) + " ms");
        Sleep(20);
    }
}

void Click(HWND dialog, int id, const char* what) {
    HWND button = GetDlgItem(dialog, id);
    Expect(button && IsWindowEnabled(button), std::string("no enabled button in the ") + what);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

HWND OpenChooser(Driver& driver) {
    PostMessageW(driver.Main(), WM_COMMAND, MAKEWPARAM(kExportCommand, 0), 0);
    HWND chooser = WaitForDialog(driver, IsChooser, "folder chooser");
    HWND field = FindWindowExA(chooser, nullptr, "Edit", nullptr);
    Expect(field != nullptr, "the folder chooser has no field for a path");
    Say("chooser '" + Printable(WindowText(chooser)) + "' field '" + Printable(WindowText(field)) +
        "'");
    Expect(!IsWindowEnabled(driver.Main()), "the main window is not disabled under the chooser");
    return chooser;
}

// choose-folder PATH [SHOWN]: File > Export for Redirect Server, PATH typed into the chooser's
// field, then OK. With SHOWN, the field must show that first (the folder offered).
void ChooseFolder(Driver& driver, const Words& words) {
    NeedWords(words, 2, "choose-folder PATH [SHOWN]");
    HWND chooser = OpenChooser(driver);
    HWND field = FindWindowExA(chooser, nullptr, "Edit", nullptr);
    if (words.size() > 2)
        Expect(WindowText(field) == words[2],
               "the chooser's field does not show '" + Printable(words[2]) + "'");
    TypeText(field, words[1]);
    Click(chooser, IDOK, "folder chooser");
    Expect(WaitForWindowGone(chooser, driver.timeoutMs), "the folder chooser did not close");
}

void CancelChooser(Driver& driver, const Words&) {
    HWND chooser = OpenChooser(driver);
    Click(chooser, IDCANCEL, "folder chooser");
    Expect(WaitForWindowGone(chooser, driver.timeoutMs), "the folder chooser did not close");
    AwaitPosted(driver);
}

// wait-progress [PACKAGE]: the progress window is up; with PACKAGE, once its package line
// reads so, and with "*" once it names any package: the work has begun.
void WaitProgress(Driver& driver, const Words& words) {
    HWND progress = WaitForDialog(driver, IsProgress, "progress window");
    const bool any = words.size() > 1 && words[1] == "*";
    auto shown = [&] {
        const std::string package = WindowText(GetDlgItem(progress, kProgressPackage));
        return any ? !package.empty() : package == words[1];
    };
    if (words.size() > 1) {
        const DWORD start = GetTickCount();
        while (!shown() && GetTickCount() - start < driver.timeoutMs) Sleep(20);
    }
    const std::string package = WindowText(GetDlgItem(progress, kProgressPackage));
    Say("progress '" + Printable(package) + "' '" +
        Printable(WindowText(GetDlgItem(progress, kProgressDetail))) + "'");
    if (words.size() > 1) Expect(shown(), "the progress window does not show '" + words[1] + "'");
    Expect(!IsWindowEnabled(driver.Main()), "the main window is not disabled under the progress");
}

// cancel-progress: Cancel pressed in the progress window.
void CancelProgress(Driver& driver, const Words&) {
    HWND progress = WaitForDialog(driver, IsProgress, "progress window");
    Click(progress, IDCANCEL, "progress window");
    Sync(progress, driver.timeoutMs);
    Say("progress cancelled: '" + Printable(WindowText(GetDlgItem(progress, kProgressDetail))) +
        "'");
}

HWND TakeReport(Driver& driver, const std::string& caption, bool withProgress) {
    HWND box = WaitForDialog(driver, IsMessageBox, "message box");
    const std::string text = WindowText(GetDlgItem(box, kMessageText));
    const auto dialogs = OwnedDialogs(driver.Main());
    bool progressUp = false;
    for (HWND dialog : dialogs) progressUp = progressUp || IsProgress(dialog);
    Say("report '" + Printable(WindowText(box)) + "' '" + Printable(text) + "'" +
        (progressUp ? " over the progress window" : ""));
    Expect(WindowText(box) == caption, "the box's caption is not '" + caption + "'");
    Expect(!IsWindowEnabled(driver.Main()), "the main window is not disabled under the box");
    Expect(progressUp == withProgress,
           withProgress ? "no progress window behind the box" : "a progress window is still up");
    return box;
}

void Dismiss(Driver& driver, HWND box) {
    Click(box, IDOK, "message box");
    Expect(WaitForWindowGone(box, driver.timeoutMs), "the box did not close");
    AwaitPosted(driver);
}

// expect-report CAPTION TEXT during|after: the next message box, shown during the export (the
// progress window behind it) or after it, checked, then answered with OK.
void ExpectReport(Driver& driver, const Words& words) {
    NeedWords(words, 4, "expect-report CAPTION TEXT during|after");
    HWND box = TakeReport(driver, words[1], words[3] == "during");
    Expect(WindowText(GetDlgItem(box, kMessageText)) == words[2],
           "the box's text is not '" + Printable(words[2]) + "'");
    Dismiss(driver, box);
}

// report-to PATH CAPTION: the box shown after the export, its text saved, then answered OK.
void ReportTo(Driver& driver, const Words& words) {
    NeedWords(words, 3, "report-to PATH CAPTION");
    HWND box = TakeReport(driver, words[2], false);
    const std::string text = WindowText(GetDlgItem(box, kMessageText));
    FILE* out = _wfopen(Wide(words[1]).c_str(), L"wb");
    Expect(out != nullptr, "cannot write " + words[1]);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fclose(out);
    Dismiss(driver, box);
}

// wait-report: waits for the next message box and leaves it up, for a screenshot.
void WaitReport(Driver& driver, const Words&) {
    HWND box = WaitForDialog(driver, IsMessageBox, "message box");
    Say("box up '" + Printable(WindowText(GetDlgItem(box, kMessageText))) + "'");
}

}  // namespace

void AddFolderCommands(CommandTable& table) {
    table["choose-folder"] = ChooseFolder;
    table["cancel-chooser"] = CancelChooser;
    table["wait-progress"] = WaitProgress;
    table["cancel-progress"] = CancelProgress;
    table["expect-report"] = ExpectReport;
    table["report-to"] = ReportTo;
    table["wait-report"] = WaitReport;
}
