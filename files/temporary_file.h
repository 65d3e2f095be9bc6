#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/file_system.h"

// A new file beside `target`, where a finished file is written before it is put in place:
// named `target` with `extension`, else with ".1" and the extension, and so on. A name that
// another file holds is passed over, unless `isLeftover` says that file is one an earlier run
// that died left, which is removed and made anew; a name that cannot be made for another
// reason ends the search. Null when no file could be made; `path` names the one made.
std::unique_ptr<WritableFile> CreateTemporaryBeside(
    FileSystem& files, const std::string& target, const std::string& extension, std::string& path,
    const std::function<bool(const std::string& path)>& isLeftover = {});

// CreateTemporaryBeside with kPartExtension. A part of that name that no program holds open is
// a leftover of a run cut short, and is removed and made anew; one held open is another run's
// at work, and is passed over. Any other file stays.
std::unique_ptr<WritableFile> CreatePartBeside(FileSystem& files, const std::string& target,
                                               std::string& path);
