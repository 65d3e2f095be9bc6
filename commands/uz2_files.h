#pragma once

#include <string>
#include <vector>

#include "game/game_table.h"
#include "platform/file_system.h"
#include "platform/parallel_work.h"
#include "uz/uz_file.h"

// The tasks of the .uz codec (UzTasks) spread over `parallel`'s threads; none runs them in
// turn.
UzTasks UzTasksOn(ParallelWork* parallel);

// A package file to and from its redirect form in a folder, for the command line: any file,
// not only a cached one. An existing file is never replaced, and a file appears only once it
// is complete. False with `why` saying what went wrong, in words for the user.
bool CompressToFolder(FileSystem& files, ParallelWork* parallel, const std::string& source,
                      const std::string& folder, std::string& why,
                      RedirectFormat format = RedirectFormat::Uz2);
// Many files into .uz files in a folder, as CompressToFolder makes each, made side by side
// (MakeUzFiles); done[i] says whether sources[i] was, whys[i] why not.
void CompressToUzFiles(FileSystem& files, ParallelWork* parallel,
                       const std::vector<std::string>& sources, const std::string& folder,
                       std::vector<char>& done, std::vector<std::string>& whys);
// The package of a .uz2 or .uz file (or a leftover "<hex>.tmp" of the cache), told by its
// content, every chunk or stage checked as it streams through: a .uz under the name its header
// holds when that is a plain file name, else under the file's name less ".uz"; a .uz2 under
// the file's name less ".uz2". An empty package is refused. With `parallel`, a .uz's blocks
// are unsorted side by side.
bool DecompressToFolder(FileSystem& files, const std::string& source, const std::string& folder,
                        std::string& why, ParallelWork* parallel = nullptr);
