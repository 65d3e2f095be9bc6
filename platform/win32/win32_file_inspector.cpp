#include "platform/win32/win32_file_inspector.h"

#include "platform/win32/wide_text.h"
#include "platform/win32/windows_headers.h"

std::optional<uint64_t> Win32FileInspector::FileSize(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!wide || !GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return std::nullopt;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

FileInspector::Kind Win32FileInspector::KindOf(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return Kind::Nothing;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::Nothing;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) ? Kind::Folder : Kind::File;
}

std::optional<std::vector<std::string>> Win32FileInspector::ListFiles(const std::string& folder) {
    const std::optional<std::wstring> pattern = WidePathOf(folder + "\\*");
    if (!pattern) return std::nullopt;
    WIN32_FIND_DATAW found;
    const HANDLE search = FindFirstFileW(pattern->c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) {
        // An empty folder still lists "." and "..": failing here means no folder.
        return std::nullopt;
    }
    std::vector<std::string> names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            names.push_back(Utf8OfWide(found.cFileName));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

std::optional<FileInspector::Standing> Win32FileInspector::StandingOf(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    // The attributes of a link itself: a reparse point says so, and is never followed here.
    if (!wide || !GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    const DWORD notPlain =
        FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE;
    // 100-nanosecond ticks since 1601.
    constexpr uint64_t kTicksTo1970 = 116444736000000000ULL, kTicksPerSecond = 10000000ULL;
    const uint64_t ticks = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                           data.ftLastWriteTime.dwLowDateTime;
    const int64_t seconds =
        ticks >= kTicksTo1970 ? static_cast<int64_t>((ticks - kTicksTo1970) / kTicksPerSecond) : 0;
    return Standing{(data.dwFileAttributes & notPlain) == 0, seconds};
}
