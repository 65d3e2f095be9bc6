#pragma once

#include <string>
#include <string_view>

// The rules of Windows names and paths the program keeps, in one place: what a name may be,
// the parts of a path, and when two paths name one file.

// "X:\..." or "\\server\...": a path that names the same place whatever the current drive
// and folder are.
inline bool IsAbsoluteWindowsPath(std::string_view path) {
    const char first = path.empty() ? '\0' : path[0];
    const bool letter = (first >= 'A' && first <= 'Z') || (first >= 'a' && first <= 'z');
    const bool drive = path.size() >= 3 && letter && path[1] == ':' && path[2] == '\\';
    const bool unc = path.size() >= 3 && path[0] == '\\' && path[1] == '\\';
    return drive || unc;
}

// The folder as a prefix for names: the text with one backslash at its end.
std::string AsFolder(std::string folder);

// The folder that holds a file: the path up to its last backslash, which it leaves out; empty
// for a bare name.
std::string FolderOf(const std::string& path);

// The last name of a path: what follows its last backslash or slash; the path itself when it
// has none.
std::string FileNameOf(const std::string& path);

// Whether the name's extension (after its last dot) is `extension` (no dot), in any letter case.
bool HasExtension(std::string_view name, std::string_view extension);

// False for a GUID or file name that must never become part of a path: one holding a
// backslash, a slash or a colon, which would reach into another folder or stream, a NUL byte,
// which would cut the path short, or a device name of Windows such as NUL.u or com1.
bool IsUsableInPath(std::string_view name);

// False for a real file name that cannot name a file of its own in a folder: besides what
// IsUsableInPath refuses, an empty name, "." and "..", which name folders, a trailing dot or
// blank, which Windows drops, and control characters and < > " | ? *, which Windows refuses.
bool IsUsableAsFileName(std::string_view name);

// Two paths that Windows takes for the same file: equal but for the letter case of ASCII
// letters, as its file systems compare names.
bool SamePathIgnoringCase(std::string_view a, std::string_view b);
