#pragma once

#include <memory>
#include <string>

#include "platform/file_system.h"

// How this program writes every file (an installed package, a .uz2, the index): whole, beside
// its target first, as `<target>.tarnbrook-part` (CreatePartBeside), and put in place in one
// step only once it is complete. The part goes whenever it is not published: on Discard, on a
// failed publish, on destruction, and so on any exception out of its writing.
class FilePart {
  public:
    // Makes the part; made() is false when no new file could be made beside `target`.
    FilePart(FileSystem& files, std::string target);
    ~FilePart();
    FilePart(FilePart&& other) noexcept;
    FilePart& operator=(FilePart&&) = delete;
    FilePart(const FilePart&) = delete;
    FilePart& operator=(const FilePart&) = delete;

    // True while the part stands (made, neither published nor removed).
    bool made() const { return state_ != State::Gone; }
    // The part's writer, until Close or a publish.
    WritableFile& out() { return *out_; }
    const std::string& path() const { return path_; }
    const std::string& target() const { return target_; }

    // Finishes the writing (WritableFile::Finish: flushed to the disk) and closes the part.
    // Throws FileError as Finish does.
    void Finish();
    // Moves the finished part to its target, never over a file there; on failure `why` says
    // why (Exists: a file of that name came meanwhile), and the part stands, to be read or
    // discarded.
    bool PublishNoReplace(FileFailure& why);
    // Puts the finished part in the place of its target in one step, the old one gone; on
    // failure the part stands.
    bool PublishReplacing();
    // Removes the part now; false when it stays (it cannot be removed).
    bool Discard();

  private:
    enum class State { Open, Closed, Gone };
    void Close();

    FileSystem& files_;
    std::string target_;
    std::string path_;
    std::unique_ptr<WritableFile> out_;
    State state_ = State::Gone;
};
