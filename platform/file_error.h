#pragma once

#include <stdexcept>

// A read or write failure of a file, thrown out of the line reader and the index writer. It
// names no file: the report says "an unnamed file".
class FileError : public std::runtime_error {
  public:
    enum class Cause {
        Generic,   // a read error other than the end of the file
        DiskFull,  // a write or the close failed
    };

    explicit FileError(Cause cause);

    Cause cause() const { return cause_; }

  private:
    Cause cause_;
};
