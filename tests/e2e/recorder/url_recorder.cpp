// e2e_url_recorder: stands in for the browser. Appends its command line to urls.log beside
// itself, so a test can count how often the shell was asked to open an address.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    char path[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string log = path;
    log = log.substr(0, log.find_last_of('\\') + 1) + "urls.log";
    // Several clicks may start recorders at once: take turns on the log.
    HANDLE mutex = CreateMutexA(nullptr, FALSE, "e2e_url_recorder");
    WaitForSingleObject(mutex, 10000);
    if (FILE* out = std::fopen(log.c_str(), "ab")) {
        std::fprintf(out, "%s\n", GetCommandLineA());
        std::fclose(out);
    }
    ReleaseMutex(mutex);
    CloseHandle(mutex);
    return 0;
}
