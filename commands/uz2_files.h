#pragma once

#include <string>

#include "platform/file_system.h"
#include "platform/parallel_work.h"

// A package file to and from its .uz2 form in a folder, for the command line: any file, not
// only a cached one. An existing file is never replaced, and a file appears only once it is
// complete. False with `why` saying what went wrong, in words for the user.
bool CompressToFolder(FileSystem& files, ParallelWork* parallel, const std::string& source,
                      const std::string& folder, std::string& why);
// The .uz2 file's package, every chunk checked, under the file's name less ".uz2".
bool DecompressToFolder(FileSystem& files, const std::string& source, const std::string& folder,
                        std::string& why);
