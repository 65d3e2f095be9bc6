#pragma once

#include <optional>
#include <string>
#include <string_view>

// Every path the program builds, in one place. Paths are Windows paths built by plain
// concatenation; a game folder is absolute and ends in a backslash.

// The game folder of an index path: the path less its file name and the folder that holds
// it, ending in a backslash ("C:\UT2004\Cache\cache.ini" gives "C:\UT2004\"). Only the
// backslash separates. None for a path with too few backslashes to have one, such as
// "C:\cache.ini" or a bare file name: an empty or relative game folder would resolve
// against the current folder.
std::optional<std::string> DeriveGameFolder(const std::string& indexPath);

// The folder as a prefix for names: the text with one backslash at its end.
std::string AsFolder(std::string folder);

// The folder that holds a file: the path up to its last backslash, which it leaves out; empty
// for a bare name.
std::string FolderOf(const std::string& path);

// The last name of a path: what follows its last backslash or slash; the path itself when it
// has none.
std::string FileNameOf(const std::string& path);

// The index file of a game folder: its "Cache\cache.ini".
std::string IndexPathFor(const std::string& gameFolder);

// The cached file of an entry: the game folder, "Cache\", the GUID, ".uxx".
std::string CachedFilePath(const std::string& gameFolder, const std::string& guid);

// Where Move puts a package: the game folder, its kind's folder, "\", the file name.
std::string DestinationPath(const std::string& gameFolder, std::string_view folder,
                            const std::string& fileName);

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
