#include "platform/file_error.h"

namespace {

const char* Describe(FileError::Cause cause) {
    switch (cause) {
        case FileError::Cause::DiskFull:
            return "Disk full while accessing an unnamed file.";
        case FileError::Cause::Generic:
            break;
    }
    return "An unknown error occurred while accessing an unnamed file.";
}

}  // namespace

FileError::FileError(Cause cause) : std::runtime_error(Describe(cause)), cause_(cause) {}
