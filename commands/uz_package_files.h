#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "files/file_part.h"
#include "platform/file_system.h"
#include "uz/uz_pipeline.h"

// What a package read and its .uz file written came to, once they have.
struct UzFileSizes {
    uint64_t package = 0;
    uint64_t file = 0;
};

// A package for MakeUzFiles read whole from `in`, after `head` (its first bytes, read already),
// and its .uz file written into `part`, handed to the system at once and flushed to the disk
// itself by a task after that, before the part is put in place. `in` goes once read; `in`, `part`
// and `sizes` must outlive the package's making.
UzPackage UzPackageThrough(std::string name, uint64_t size, std::string head,
                           std::unique_ptr<ReadableFile>& in, FilePart& part, UzFileSizes& sizes);
