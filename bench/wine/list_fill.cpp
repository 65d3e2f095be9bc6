// The yardstick of the load benchmark: a bare program that fills a list box with the names of
// an index as fast as Win32 allows (storage reserved, redraw held), so that the cost of the
// program's own load can be told from the cost of the list box under Wine. Same list styles
// and control id as the main window's list.
//   list_fill.exe [INDEX]   reads "guid=name" lines, lists every name in file order
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kListId = 1000;
constexpr wchar_t kClass[] = L"TarnbrookListFill";

std::vector<std::wstring> NamesOf(const wchar_t* path) {
    std::vector<std::wstring> names;
    FILE* file = _wfopen(path, L"rb");
    if (!file) return names;
    std::string bytes;
    char chunk[1 << 16];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) bytes.append(chunk, got);
    std::fclose(file);
    for (size_t start = 0; start < bytes.size();) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos) end = bytes.size();
        size_t stop = end;
        if (stop > start && bytes[stop - 1] == '\r') --stop;
        const size_t equals = bytes.find('=', start);
        if (equals < stop) {
            std::wstring name(stop - equals - 1, L'\0');
            for (size_t i = 0; i < name.size(); ++i)
                name[i] = static_cast<unsigned char>(bytes[equals + 1 + i]);
            names.push_back(std::move(name));
        }
        start = end + 1;
    }
    return names;
}

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    if (message == WM_COMMAND && LOWORD(wParam) == 131) {  // the driver's File > Exit
        DestroyWindow(window);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int show) {
    int argc = 0;
    wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kClass;
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, kClass, L"Tarnbrook", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 543, 479, nullptr, nullptr, instance, nullptr);
    HWND list = CreateWindowExW(
        0, L"LISTBOX", L"",
        WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_TABSTOP | LBS_NOTIFY |
            LBS_NOINTEGRALHEIGHT | LBS_EXTENDEDSEL,
        9, 9, 396, 429, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(kListId)), instance,
        nullptr);
    SendMessageW(list, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    ShowWindow(window, show);

    const std::vector<std::wstring> names = argc > 1 ? NamesOf(argv[1]) : std::vector<std::wstring>();
    LocalFree(argv);
    SendMessageW(list, LB_INITSTORAGE, names.size(), static_cast<LPARAM>(names.size()) * 64);
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (const std::wstring& name : names)
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name.c_str()));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);

    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
