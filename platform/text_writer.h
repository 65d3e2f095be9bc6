#pragma once

#include <string_view>
#include <vector>

#include "platform/file_system.h"

// Writes text the way a text-mode stream does, byte-exact on every platform: each "\n" is
// stored as CR LF, every other byte as it is.
class TextWriter {
  public:
    explicit TextWriter(WritableFile& file);

    // Adds no line end of its own. Throws FileError (DiskFull) when writing fails.
    void WriteString(std::string_view text);
    // Writes what is buffered and finishes the file. Throws FileError (DiskFull).
    void Close();

  private:
    void Flush();

    WritableFile& file_;
    std::vector<char> buffer_;
};
