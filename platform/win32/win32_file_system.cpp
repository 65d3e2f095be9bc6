#include "platform/win32/win32_file_system.h"

#include <limits>
#include <vector>

#include "platform/file_error.h"
#include "platform/win32/scoped_handle.h"
#include "platform/win32/wide_text.h"

namespace {

FileFailure FailureOf(DWORD error) {
    switch (error) {
        case ERROR_ALREADY_EXISTS:
        case ERROR_FILE_EXISTS:
            return FileFailure::Exists;
        case ERROR_FILE_NOT_FOUND:
            return FileFailure::Missing;
        case ERROR_PATH_NOT_FOUND:
            return FileFailure::FolderMissing;
        case ERROR_ACCESS_DENIED:
            return FileFailure::AccessDenied;
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION:
            return FileFailure::InUse;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return FileFailure::DiskFull;
        case ERROR_FILENAME_EXCED_RANGE:
            return FileFailure::NameTooLong;
        default:
            return FileFailure::Other;
    }
}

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

    std::optional<uint64_t> Size() override {
        LARGE_INTEGER size;
        if (!GetFileSizeEx(handle_.get(), &size)) return std::nullopt;
        return static_cast<uint64_t>(size.QuadPart);
    }

    bool Seek(uint64_t offset) override {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        return SetFilePointerEx(handle_.get(), at, nullptr, FILE_BEGIN) != 0;
    }

    // One ReadFile at the offset, without a call to move the file pointer first.
    std::optional<size_t> ReadAt(uint64_t offset, char* buffer, size_t capacity) override {
        OVERLAPPED at{};
        at.Offset = static_cast<DWORD>(offset);
        at.OffsetHigh = static_cast<DWORD>(offset >> 32);
        DWORD read = 0;
        if (ReadFile(handle_.get(), buffer, ChunkOf(capacity), &read, &at)) return read;
        if (GetLastError() == ERROR_HANDLE_EOF) return 0;
        throw FileError(FileError::Cause::Generic);
    }

    // Hard links share the file index, and a link's target is the file opened.
    std::optional<Identity> FileIdentity() override {
        BY_HANDLE_FILE_INFORMATION info{};
        if (!GetFileInformationByHandle(handle_.get(), &info)) return std::nullopt;
        return Identity{info.dwVolumeSerialNumber,
                        static_cast<uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow};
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

std::unique_ptr<ReadableFile> Win32FileSystem::OpenForReading(const std::string& path,
                                                              FileFailure& why) {
    why = FileFailure::Other;
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return nullptr;
    // Others may go on reading and writing it: the game may write it while we read.
    ScopedHandle handle(CreateFileW(wide->c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!handle.valid()) {
        why = FailureOf(GetLastError());
        return nullptr;
    }
    why = FileFailure::None;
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

bool Win32FileSystem::HeldAgainstReplacing(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return false;
    // Shared with readers and with a delete, not with a writer: only a program that writes the
    // file, or denies its deletion, refuses this open. Readers that share all, as this
    // program's own do, let it.
    ScopedHandle handle(CreateFileW(wide->c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    return !handle.valid() && GetLastError() == ERROR_SHARING_VIOLATION;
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

// Makes the part a copy is written to, beside its target, sharing nothing: a part that a run
// cut short left there, and that no program holds, goes first.
ScopedHandle CreatePart(const std::wstring& part, DWORD attributes) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        ScopedHandle out(
            CreateFileW(part.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr));
        if (out.valid() || GetLastError() != ERROR_FILE_EXISTS) return out;
        ScopedHandle leftover(CreateFileW(part.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!leftover.valid()) return ScopedHandle();
        leftover.Close();
        SetFileAttributesW(part.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!DeleteFileW(part.c_str())) return ScopedHandle();
    }
    return ScopedHandle();
}

// A move to another volume, which is a copy and then the source deleted, done here rather
// than by MoveFileW, which writes straight to the target: the copy is written as the target's
// part and renamed within its volume, never over a file, only once whole, so that a kill (the
// Task Manager, a power cut) leaves nothing cut short under the target's name. A file already
// there refuses the move before anything is made; what breaks off removes the part.
bool CopyAcrossVolumes(const std::wstring& source, const std::wstring& target, FileFailure& why) {
    ScopedHandle in(CreateFileW(source.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
    if (!in.valid()) {
        why = FailureOf(GetLastError());
        return false;
    }
    if (GetFileAttributesW(target.c_str()) != INVALID_FILE_ATTRIBUTES) {
        why = FileFailure::Exists;
        return false;
    }
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(in.get(), &info);
    const std::wstring part = target + WideOf(kPartExtension);
    ScopedHandle out = CreatePart(part, info.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
    if (!out.valid()) {
        why = FailureOf(GetLastError());
        return false;
    }
    // From here on the part is ours.
    auto giveUp = [&](DWORD error) {
        why = FailureOf(error);
        out.Close();
        DeleteFileW(part.c_str());
        return false;
    };
    std::vector<char> buffer(1 << 20);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(in.get(), buffer.data(), static_cast<DWORD>(buffer.size()), &got, nullptr))
            return giveUp(GetLastError());
        if (got == 0) break;
        DWORD written = 0;
        if (!WriteFile(out.get(), buffer.data(), got, &written, nullptr) || written != got)
            return giveUp(GetLastError() ? GetLastError() : ERROR_DISK_FULL);
    }
    SetFileTime(out.get(), &info.ftCreationTime, &info.ftLastAccessTime, &info.ftLastWriteTime);
    if (!FlushFileBuffers(out.get())) return giveUp(GetLastError());
    if (!out.Close()) return giveUp(GetLastError());
    // Within the target's volume; without MOVEFILE_REPLACE_EXISTING it never replaces.
    if (!MoveFileExW(part.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH))
        return giveUp(GetLastError());
    in.Close();
    if (!DeleteFileW(source.c_str())) {
        const DWORD error = GetLastError();
        DeleteFileW(target.c_str());
        why = FailureOf(error);
        return false;
    }
    if (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(target.c_str(), info.dwFileAttributes);
    return true;
}

}  // namespace

bool Win32FileSystem::MoveNoReplace(const std::string& from, const std::string& to,
                                    FileFailure& why) {
    why = FileFailure::None;
    const std::optional<std::wstring> source = WidePathOf(from);
    const std::optional<std::wstring> target = WidePathOf(to);
    if (!source || !target) {
        why = FileFailure::Other;
        return false;
    }
    // A rename within the volume, refused with nothing changed when the target is there or
    // another program holds the source.
    if (MoveFileExW(source->c_str(), target->c_str(), 0)) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_NOT_SAME_DEVICE) return CopyAcrossVolumes(*source, *target, why);
    why = FailureOf(error);
    return false;
}

bool Win32FileSystem::ReplaceWith(const std::string& from, const std::string& to) {
    const std::optional<std::wstring> source = WidePathOf(from);
    const std::optional<std::wstring> target = WidePathOf(to);
    if (!source || !target) return false;
    // A file another program only reads (another copy of this one listing the index) cannot be
    // replaced while it is open: its reader closes it within moments, so the replace waits for
    // that, a few seconds at most. A writer, or one that denies the change, fails it at once.
    constexpr DWORD kReaderWaitMs = 3000;
    constexpr DWORD kStepMs = 20;
    const DWORD start = GetTickCount();
    for (;;) {
        if (MoveFileExW(source->c_str(), target->c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD error = GetLastError();
        if ((error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) ||
            HeldAgainstReplacing(to) || GetTickCount() - start >= kReaderWaitMs)
            return false;
        Sleep(kStepMs);
    }
}

ReplaceObstacle Win32FileSystem::ObstacleToReplacing(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (!wide) return ReplaceObstacle::NotAFile;
    const DWORD attributes = GetFileAttributesW(wide->c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // MoveFileEx would put the new file in the place of the link itself.
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return ReplaceObstacle::Link;
        if (attributes & FILE_ATTRIBUTE_DIRECTORY) return ReplaceObstacle::NotAFile;
        if (attributes & FILE_ATTRIBUTE_READONLY) return ReplaceObstacle::ReadOnly;
    }
    // A folder's read-only mark means nothing to Windows: only a file made there tells. The
    // probe has a name of its own and goes as it closes.
    const std::wstring probe = *wide + L".tarnbrook-probe";
    const HANDLE made = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (made != INVALID_HANDLE_VALUE) {
        CloseHandle(made);
        return ReplaceObstacle::None;
    }
    const DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT
               ? ReplaceObstacle::FolderReadOnly
               : ReplaceObstacle::None;
}

bool Win32FileSystem::RemoveFile(const std::string& path, FileFailure& why) {
    why = FileFailure::None;
    const std::optional<std::wstring> wide = WidePathOf(path);
    if (wide && DeleteFileW(wide->c_str())) return true;
    why = wide ? FailureOf(GetLastError()) : FileFailure::Other;
    return false;
}

bool Win32FileSystem::CreateFolder(const std::string& path) {
    const std::optional<std::wstring> wide = WidePathOf(path);
    return wide && CreateDirectoryW(wide->c_str(), nullptr);
}
