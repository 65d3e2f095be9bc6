#pragma once

#include <string>
#include <vector>

#include "platform/file_system.h"

// Reads text lines the way a text-mode stream does, byte-exact on every platform: a line
// feed ends a line, a carriage return directly before it belongs to the line end, a lone
// carriage return stays, a byte 0x1A ends the input. Lines have no length limit.
class LineReader {
  public:
    explicit LineReader(ReadableFile& file);

    // The next line without its line end. False only at the end of the input with nothing
    // read: an empty line gives true and "", a last line without line end gives true.
    // Throws FileError (Generic) on a read error.
    bool ReadString(std::string& line);

    // Once ReadString has given false: the bytes from the 0x1A that ended the input to the
    // end of the file, as they are, or nothing when the input ended at the end of the file.
    // Throws FileError (Generic) on a read error.
    std::string RestFromEndOfText();

  private:
    bool Refill();

    ReadableFile& file_;
    std::vector<char> buffer_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    bool stoppedAtEndOfText_ = false;
    std::string fromEndOfText_;
};
