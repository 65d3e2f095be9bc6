// The yardstick of the survey benchmark: the first bytes of each file named in a list, read as
// bare as Win32 allows (CreateFileW, ReadFile, CloseHandle), timed inside the program; a path
// marked with a leading "*" is read whole (a pair of equal files the survey must compare).
//   header_reads.exe LIST   one path per line, UTF-8; prints "timing bare: N files in S s"
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
    if (argc < 2) return 2;
    FILE* list = _wfopen(argv[1], L"rb");
    if (!list) return 1;
    std::vector<std::wstring> paths;
    std::vector<bool> whole;
    char line[4096];
    while (std::fgets(line, sizeof line, list)) {
        std::string text(line);
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        if (text.empty()) continue;
        whole.push_back(text[0] == '*');
        if (whole.back()) text.erase(0, 1);
        const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring wide(static_cast<size_t>(size), L'\0');
        MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
        paths.push_back(std::move(wide));
    }
    std::fclose(list);
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    static char buffer[64 * 1024];
    int opened = 0;
    for (size_t i = 0; i < paths.size(); ++i) {
        HANDLE file = CreateFileW(paths[i].c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) continue;
        DWORD got = 0;
        if (whole[i])
            while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) {}
        else
            ReadFile(file, buffer, 64, &got, nullptr);
        CloseHandle(file);
        ++opened;
    }
    QueryPerformanceCounter(&end);
    std::printf("timing bare: %d files in %.3f s (%d opened)\n", static_cast<int>(paths.size()),
                static_cast<double>(end.QuadPart - start.QuadPart) / frequency.QuadPart, opened);
    return 0;
}
