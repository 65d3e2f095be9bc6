#include "platform/win32/win32_file_system.h"

#include <limits>

#include "platform/file_error.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"

namespace {

// ReadFile and WriteFile take at most a DWORD at a time.
DWORD ChunkOf(size_t size) {
    constexpr size_t kLargest = 1u << 30;
    return static_cast<DWORD>(size < kLargest ? size : kLargest);
}

class Win32ReadableFile : public ReadableFile {
  public:
    explicit Win32ReadableFile(ScopedHandle handle) : handle_(std::move(handle)) {}

    size_t Read(char* buffer, size_t capacity) override {
        DWORD read = 0;
        if (!ReadFile(handle_.get(), buffer, ChunkOf(capacity), &read, nullptr))
            throw FileError(FileError::Cause::Generic);
        return read;
    }

  private:
    ScopedHandle handle_;
};

class Win32WritableFile : public WritableFile {
  public:
    explicit Win32WritableFile(ScopedHandle handle) : handle_(std::move(handle)) {}

    void Write(const char* data, size_t size) override {
        while (size > 0) {
            DWORD written = 0;
            if (!WriteFile(handle_.get(), data, ChunkOf(size), &written, nullptr) || written == 0)
                throw FileError(FileError::Cause::DiskFull);
            data += written;
            size -= written;
        }
    }

    void Finish() override {
        const bool flushed = FlushFileBuffers(handle_.get()) != FALSE;
        const bool closed = handle_.Close();
        if (!flushed || !closed) throw FileError(FileError::Cause::DiskFull);
    }

  private:
    ScopedHandle handle_;
};

}  // namespace

std::unique_ptr<ReadableFile> Win32FileSystem::OpenForReading(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return nullptr;
    // Others may go on reading and writing it: the game may write it while we read.
    ScopedHandle handle(CreateFileW(wide->c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return nullptr;
    return std::make_unique<Win32ReadableFile>(std::move(handle));
}

bool Win32FileSystem::FileExists(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return false;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool Win32FileSystem::ProbeExclusive(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return false;
    ScopedHandle handle(CreateFileW(wide->c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    return handle.valid();
}

std::unique_ptr<WritableFile> Win32FileSystem::CreateNew(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return nullptr;
    ScopedHandle handle(CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) return nullptr;
    return std::make_unique<Win32WritableFile>(std::move(handle));
}

namespace {

// Called by a move to another volume, which is a copy, once it has made the target and then
// after each chunk: a move that was refused at once (the target there, the source held by
// another program) never calls it.
DWORD CALLBACK NoteCopyBegan(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD,
                             DWORD, HANDLE, HANDLE, LPVOID began) {
    *static_cast<bool*>(began) = true;
    return PROGRESS_CONTINUE;
}

}  // namespace

bool Win32FileSystem::MoveNoReplace(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> source = WidePathOf(from);
    const std::optional<std::wstring> target = WidePathOf(to);
    if (!source || !target) return false;
    bool began = false;
    if (MoveFileWithProgressW(source->c_str(), target->c_str(), &NoteCopyBegan, &began,
                              MOVEFILE_COPY_ALLOWED))
        return true;
    // Only a copy this move began is removed: the target it made is this move's own, while a
    // file that stood there refused the move before anything was copied. The source still
    // stands, so nothing of the package is lost.
    if (began && GetFileAttributesW(source->c_str()) != INVALID_FILE_ATTRIBUTES)
        DeleteFileW(target->c_str());
    return false;
}

bool Win32FileSystem::ReplaceWith(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> source = WidePathOf(from);
    const std::optional<std::wstring> target = WidePathOf(to);
    return source && target &&
           MoveFileExW(source->c_str(), target->c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != FALSE;
}

bool Win32FileSystem::RemoveFile(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    return wide && DeleteFileW(wide->c_str()) != FALSE;
}
