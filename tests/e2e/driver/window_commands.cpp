// Commands that find the main window, press its commands and measure its layout.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "driver.h"
#include "remote_window.h"
#include "script_line.h"

namespace {

std::string Format(const char* name, const Rect& r) {
    char line[128];
    std::snprintf(line, sizeof line, "%s %d %d %d %d", name, r.x, r.y, r.width, r.height);
    return line;
}

void WaitWindow(Driver& driver, const Words& words) {
    const std::string caption = words.size() > 1 ? words[1] : "Tarnbrook";
    driver.main = WaitForTopWindow(caption, driver.timeoutMs);
    Expect(driver.main != nullptr,
           "no window '" + caption + "' within " + std::to_string(driver.timeoutMs) + " ms");
    // The window exists, with its caption, before its initialisation has run (the load of the
    // index among it). A command sent or posted before then meets a window half made, so wait
    // until a message loop has taken a posted marker: the window's own once its initialisation
    // is done, or that of a box the initialisation shows, which the script then expects.
    SyncOrFail(driver);
    AwaitPosted(driver);
    if (!driver.process.get()) {
        DWORD pid = 0;
        GetWindowThreadProcessId(driver.main, &pid);
        driver.process =
            ScopedHandle(OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, pid));
    }
    Say("window '" + caption + "' found");
}

// press ID: what a click on a button or a menu item sends; posted, as some open modal boxes.
void Press(Driver& driver, const Words& words) {
    NeedWords(words, 2, "press ID");
    const int id = ToInt(words[1]);
    HWND control = GetDlgItem(driver.Main(), id);
    PostMessageW(driver.Main(), WM_COMMAND, MAKEWPARAM(id, 0), reinterpret_cast<LPARAM>(control));
    AwaitPosted(driver);
}

// The command of the menu item `item` under the popup `popup`, by their texts as a player reads
// them ("&" marks dropped), from the program's own menu resource: Wine keeps a window's menu
// inside its process, out of another's reach. 0 when there is none.
UINT MenuCommand(Driver& driver, const std::wstring& popup, const std::wstring& item) {
    Expect(driver.process.get() != nullptr, "the program's process is not known");
    wchar_t path[MAX_PATH];
    DWORD size = MAX_PATH;
    Expect(QueryFullProcessImageNameW(driver.process.get(), 0, path, &size) != 0,
           "the program's file is not known");
    HMODULE module = LoadLibraryExW(path, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Expect(module != nullptr, "the program's resources cannot be read");
    constexpr int kMainMenu = 4;  // IDR_MAIN_MENU
    HMENU menu = LoadMenuW(module, MAKEINTRESOURCEW(kMainMenu));
    const auto text = [](HMENU m, int at) {
        wchar_t buffer[256] = {};
        GetMenuStringW(m, static_cast<UINT>(at), buffer, 256, MF_BYPOSITION);
        std::wstring plain;
        for (const wchar_t* c = buffer; *c; ++c)
            if (*c != L'&') plain += *c;
        return plain;
    };
    UINT command = 0;
    for (int i = 0; menu && i < GetMenuItemCount(menu) && !command; ++i) {
        HMENU sub = GetSubMenu(menu, i);
        if (!sub || text(menu, i) != popup) continue;
        for (int j = 0; j < GetMenuItemCount(sub); ++j)
            if (text(sub, j) == item) command = GetMenuItemID(sub, j);
    }
    if (menu) DestroyMenu(menu);
    FreeLibrary(module);
    return command;
}

std::wstring Wide(const std::string& text) {
    return std::wstring(text.begin(), text.end());  // menu texts are ASCII
}

// menu POPUP ITEM: the menu item of that exact text chosen, as "press" sends its command.
void Menu(Driver& driver, const Words& words) {
    NeedWords(words, 3, "menu POPUP ITEM");
    const UINT id = MenuCommand(driver, Wide(words[1]), Wide(words[2]));
    Expect(id != 0, "no menu item '" + words[1] + " > " + words[2] + "'");
    PostMessageW(driver.Main(), WM_COMMAND, MAKEWPARAM(id, 0), 0);
    AwaitPosted(driver);
}

// A menu of the program open on the screen: the system's popup menu window, which another
// process finds, of the program's own thread.
bool MenuShown(Driver& driver) {
    const DWORD thread = GetWindowThreadProcessId(driver.Main(), nullptr);
    for (HWND menu = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); menu;
         menu = FindWindowExW(nullptr, menu, L"#32768", nullptr))
        if (IsWindowVisible(menu) && GetWindowThreadProcessId(menu, nullptr) == thread) {
            RECT r{};
            GetWindowRect(menu, &r);
            return r.right > r.left && r.bottom > r.top;
        }
    return false;
}

// open-menu LETTER: the menu bar's popup of that mnemonic opened as Alt+LETTER opens it; the
// program's menu loop then runs until an item is chosen. (Wine draws an open popup menu in a
// window of its own depth, which a screenshot of the display does not show.)
void OpenMenu(Driver& driver, const Words& words) {
    NeedWords(words, 2, "open-menu LETTER");
    PostMessageW(driver.Main(), WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(words[1][0]));
    for (DWORD waited = 0; !MenuShown(driver); waited += 20) {
        Expect(waited < driver.timeoutMs, "no menu opened for '" + words[1] + "'");
        Sleep(20);
    }
    Say("menu '" + words[1] + "' open");
}

// menu-choose CHAR: the item of that mnemonic chosen in the open menu, as typing it does.
void MenuChoose(Driver& driver, const Words& words) {
    NeedWords(words, 2, "menu-choose CHAR");
    Expect(MenuShown(driver), "no menu is open");
    PostMessageW(driver.Main(), WM_CHAR, static_cast<WPARAM>(words[1][0]), 1);
    for (DWORD waited = 0; MenuShown(driver); waited += 20) {
        Expect(waited < driver.timeoutMs, "the menu did not take '" + words[1] + "'");
        Sleep(20);
    }
    AwaitPosted(driver);
}

// click ID: a mouse click on a button, as a player makes it: the button takes the focus, then
// tells the window.
void Click(Driver& driver, const Words& words) {
    NeedWords(words, 2, "click ID");
    PostMessageW(GetDlgItem(driver.Main(), ToInt(words[1])), BM_CLICK, 0, 0);
    AwaitPosted(driver);
}

void SysCommand(Driver& driver, const Words& words) {
    NeedWords(words, 2, "syscommand ID");
    PostMessageW(driver.Main(), WM_SYSCOMMAND, ToInt(words[1]), 0);
    AwaitPosted(driver);
}

// key escape|enter ID: the key pressed while control ID has the focus; the dialog manager of
// the program's modal loop turns it into a command.
void Key(Driver& driver, const Words& words) {
    NeedWords(words, 3, "key escape|enter ID");
    const WPARAM vk = words[1] == "escape" ? VK_ESCAPE : words[1] == "enter" ? VK_RETURN : 0;
    Expect(vk != 0, "unknown key " + words[1]);
    HWND control = driver.Control(ToInt(words[2]));
    const UINT scan = MapVirtualKeyW(static_cast<UINT>(vk), MAPVK_VK_TO_VSC);
    PostMessageW(control, WM_KEYDOWN, vk, 1 | (scan << 16));
    PostMessageW(control, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

void PrintRect(Driver& driver, const Words& words) {
    NeedWords(words, 2, "rect ID");
    Say(Format(("rect " + words[1]).c_str(), ClientRectOf(driver.Control(ToInt(words[1])))));
}

// expect-rect ID X Y W H, in client pixels of the main window.
void ExpectRect(Driver& driver, const Words& words) {
    NeedWords(words, 6, "expect-rect ID X Y W H");
    SyncOrFail(driver);
    const Rect r = ClientRectOf(driver.Control(ToInt(words[1])));
    const Rect want{ToInt(words[2]), ToInt(words[3]), ToInt(words[4]), ToInt(words[5])};
    Expect(
        r.x == want.x && r.y == want.y && r.width == want.width && r.height == want.height,
        Format(("control " + words[1] + " is at").c_str(), r) + ", expected " + Format("", want));
}

// dpi-changed DPI: what Windows sends a per-monitor aware window moved to a monitor of that
// scale, without the suggested rectangle (a pointer, which does not cross processes).
void DpiChanged(Driver& driver, const Words& words) {
    NeedWords(words, 2, "dpi-changed DPI");
    const int dpi = ToInt(words[1]);
    PostMessageW(driver.Main(), 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(dpi, dpi), 0);
    AwaitPosted(driver);
    AwaitPosted(driver);  // and the layout it posts in turn
}

// expect-size ID W H: the control's size in pixels, wherever it is.
void ExpectSize(Driver& driver, const Words& words) {
    NeedWords(words, 4, "expect-size ID W H");
    SyncOrFail(driver);
    const Rect r = ClientRectOf(driver.Control(ToInt(words[1])));
    Expect(r.width == ToInt(words[2]) && r.height == ToInt(words[3]),
           Format(("control " + words[1] + " is at").c_str(), r) + ", expected the size " +
               words[2] + "x" + words[3]);
    Say("size " + words[1] + " " + words[2] + "x" + words[3]);
}

void PrintWindowRect(Driver& driver, const Words&) {
    Say(Format("window-rect", OuterRect(driver.Main())));
}

void ExpectWindowSize(Driver& driver, const Words& words) {
    NeedWords(words, 3, "expect-window-size W H");
    SyncOrFail(driver);
    const Rect r = OuterRect(driver.Main());
    Expect(r.width == ToInt(words[1]) && r.height == ToInt(words[2]),
           Format("the window is", r) + ", expected size " + words[1] + "x" + words[2]);
}

// Screen rectangle of a control (or of the client area for 0), for reading a screenshot.
void ScreenRect(Driver& driver, const Words& words) {
    NeedWords(words, 2, "screen-rect ID");
    const int id = ToInt(words[1]);
    RECT r;
    if (id == 0) {
        GetClientRect(driver.Main(), &r);
        MapWindowPoints(driver.Main(), HWND_DESKTOP, reinterpret_cast<POINT*>(&r), 2);
    } else {
        GetWindowRect(driver.Control(id), &r);
    }
    Say(Format(("screen-rect " + words[1]).c_str(),
               {r.left, r.top, r.right - r.left, r.bottom - r.top}));
}

void Resize(Driver& driver, const Words& words) {
    NeedWords(words, 3, "resize W H");
    SetWindowPos(driver.Main(), nullptr, 0, 0, ToInt(words[1]), ToInt(words[2]),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    SyncOrFail(driver);
}

// resize-dialog W H: the outer size of the dialog open over the main window, as a user drags
// its frame.
void ResizeDialog(Driver& driver, const Words& words) {
    NeedWords(words, 3, "resize-dialog W H");
    const std::vector<HWND> dialogs = OwnedDialogs(driver.Main());
    Expect(!dialogs.empty(), "no dialog is open");
    SetWindowPos(dialogs.front(), nullptr, 0, 0, ToInt(words[1]), ToInt(words[2]),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    Sync(dialogs.front(), driver.timeoutMs);
    RECT r;
    GetWindowRect(dialogs.front(), &r);
    Say("dialog size " + std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top));
    Expect(r.right - r.left == ToInt(words[1]) && r.bottom - r.top == ToInt(words[2]),
           "the dialog did not take the size");
}

// The main window's own controls, in z-order, with their rectangles in client pixels.
struct Child {
    HWND window;
    int id;
    Rect rect;
};

std::vector<Child> Children(HWND parent) {
    std::vector<Child> out;
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        out.push_back({c, static_cast<int>(GetWindowLongPtrW(c, GWLP_ID)), ClientRectOf(c)});
    return out;
}

// Only the controls shown: a game of fewer kinds hides the kind buttons it lacks.
std::vector<Child> ShownChildren(HWND parent) {
    std::vector<Child> shown;
    for (const Child& c : Children(parent))
        if (IsWindowVisible(c.window)) shown.push_back(c);
    return shown;
}

std::string Describe(const Child& c) {
    return Format(("control " + std::to_string(c.id) + " (" + ClassName(c.window) + ")").c_str(),
                  c.rect);
}

bool Overlap(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// children: every control of the main window with its rectangle, one line each.
// The shown button of the main window with this caption; null for none.
HWND ButtonCaptioned(HWND main, const std::string& caption) {
    for (const Child& c : ShownChildren(main))
        if (ClassName(c.window) == "Button" && WindowText(c.window) == caption) return c.window;
    return nullptr;
}

// press-button CAPTION: the shown button of that caption is clicked, as a player clicks it.
void PressButton(Driver& driver, const Words& words) {
    NeedWords(words, 2, "press-button CAPTION");
    SyncOrFail(driver);
    HWND button = ButtonCaptioned(driver.Main(), words[1]);
    Expect(button != nullptr, "no button '" + Printable(words[1]) + "' is shown");
    const int id = static_cast<int>(GetWindowLongPtrW(button, GWLP_ID));
    PostMessageW(driver.Main(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(button));
    AwaitPosted(driver);
}

// expect-kind-buttons CAPTION...: the column between Select None and Move To Folders shows
// exactly these buttons, top to bottom, in one column.
void ExpectKindButtons(Driver& driver, const Words& words) {
    SyncOrFail(driver);
    std::vector<Child> kinds;
    for (const Child& c : ShownChildren(driver.Main()))
        if ((c.id >= 1004 && c.id <= 1006) || (c.id >= 1008 && c.id <= 1011)) kinds.push_back(c);
    std::sort(kinds.begin(), kinds.end(),
              [](const Child& a, const Child& b) { return a.rect.y < b.rect.y; });
    std::string shown;
    for (const Child& c : kinds) shown += (shown.empty() ? "" : ", ") + WindowText(c.window);
    Say("kind buttons: " + shown);
    Expect(kinds.size() + 1 == words.size(), "the kind buttons are " + Printable(shown));
    for (size_t i = 0; i < kinds.size(); ++i) {
        Expect(WindowText(kinds[i].window) == words[i + 1],
               "the kind buttons are " + Printable(shown));
        Expect(kinds[i].rect.x == kinds[0].rect.x, "the kind buttons are not in one column");
    }
}

void PrintChildren(Driver& driver, const Words&) {
    SyncOrFail(driver);
    for (const Child& c : Children(driver.Main())) Say(Describe(c));
}

// expect-no-overlap [COUNT]: every control shown has a size, lies inside the client area and
// shares no pixel with another; with COUNT, exactly that many controls are shown.
void ExpectNoOverlap(Driver& driver, const Words& words) {
    SyncOrFail(driver);
    RECT client;
    GetClientRect(driver.Main(), &client);
    const std::vector<Child> children = ShownChildren(driver.Main());
    if (words.size() > 1)
        Expect(static_cast<int>(children.size()) == ToInt(words[1]),
               std::to_string(children.size()) + " controls, expected " + words[1]);
    for (size_t i = 0; i < children.size(); ++i) {
        const Child& c = children[i];
        const Rect& r = c.rect;
        Expect(IsWindowVisible(c.window) && r.width > 0 && r.height > 0,
               Describe(c) + " is not shown");
        Expect(r.x >= 0 && r.y >= 0 && r.x + r.width <= client.right &&
                   r.y + r.height <= client.bottom,
               Describe(c) + " leaves the client area " + std::to_string(client.right) + "x" +
                   std::to_string(client.bottom));
        for (size_t j = 0; j < i; ++j)
            Expect(!Overlap(r, children[j].rect),
                   Describe(c) + " overlaps " + Describe(children[j]));
    }
    Say("no overlap: " + std::to_string(children.size()) + " controls in " +
        std::to_string(client.right) + "x" + std::to_string(client.bottom));
}

// The smallest size the window reports for tracking. The message's structure is carried
// across processes by the window manager, as for the system's own WM_GETMINMAXINFO.
POINT MinTrackSize(Driver& driver) {
    MINMAXINFO info{};
    SendMessageW(driver.Main(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    return info.ptMinTrackSize;
}

void PrintMinTrackSize(Driver& driver, const Words&) {
    const POINT size = MinTrackSize(driver);
    Say("min-track-size " + std::to_string(size.x) + " " + std::to_string(size.y));
}

// expect-min-size: the window's minimum tracking size is exactly its current outer size, as
// after a resize below the minimum.
void ExpectMinSize(Driver& driver, const Words&) {
    SyncOrFail(driver);
    const POINT size = MinTrackSize(driver);
    const Rect r = OuterRect(driver.Main());
    Expect(size.x == r.width && size.y == r.height,
           Format("the window is", r) + ", its minimum tracking size " + std::to_string(size.x) +
               "x" + std::to_string(size.y));
}

// The box a dialog opened: is it centred over the main window, within a pixel?
void ExpectCentred(Driver& driver, const Words&) {
    const auto boxes = OwnedDialogs(driver.Main());
    Expect(!boxes.empty(), "no dialog is open");
    const Rect outer = OuterRect(driver.Main());
    const Rect box = OuterRect(boxes[0]);
    const int dx = (outer.x + outer.width / 2) - (box.x + box.width / 2);
    const int dy = (outer.y + outer.height / 2) - (box.y + box.height / 2);
    Expect(dx >= -1 && dx <= 1 && dy >= -1 && dy <= 1,
           Format("the dialog is at", box) + ", not centred over " + Format("", outer));
}

}  // namespace

void AddWindowCommands(CommandTable& table) {
    table["wait-window"] = WaitWindow;
    table["sync"] = [](Driver& d, const Words&) { SyncOrFail(d); };
    table["press"] = Press;
    table["menu"] = Menu;
    table["open-menu"] = OpenMenu;
    table["menu-choose"] = MenuChoose;
    table["click"] = Click;
    table["syscommand"] = SysCommand;
    table["key"] = Key;
    table["rect"] = PrintRect;
    table["expect-rect"] = ExpectRect;
    table["expect-size"] = ExpectSize;
    table["dpi-changed"] = DpiChanged;
    table["window-rect"] = PrintWindowRect;
    table["expect-window-size"] = ExpectWindowSize;
    table["screen-rect"] = ScreenRect;
    table["resize"] = Resize;
    table["resize-dialog"] = ResizeDialog;
    table["expect-centred"] = ExpectCentred;
    table["children"] = PrintChildren;
    table["expect-no-overlap"] = ExpectNoOverlap;
    table["press-button"] = PressButton;
    table["expect-kind-buttons"] = ExpectKindButtons;
    table["min-track-size"] = PrintMinTrackSize;
    table["expect-min-size"] = ExpectMinSize;
}
