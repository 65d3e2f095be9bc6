#pragma once

#include <string_view>

// "X:\..." or "\\server\...": a path that names the same place whatever the current drive
// and folder are.
inline bool IsAbsoluteWindowsPath(std::string_view path) {
    const char first = path.empty() ? '\0' : path[0];
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    const bool drive = path.size() >= 3 && letter && path[1] == ':' && path[2] == '\\';
    const bool unc = path.size() >= 3 && path[0] == '\\' && path[1] == '\\';
    return drive || unc;
}
