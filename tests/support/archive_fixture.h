#pragma once

// Archives as players download them, made in memory: zip, 7z and tar through libarchive's
// own writer, and RAR 4 (which nothing in Debian writes) with stored members, as its format
// lays them out.
#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

struct ArchivedFile {
    enum class Type { File, Folder, SymbolicLink, HardLink, Device };
    ArchivedFile(std::string p, std::string b, Type t = Type::File, std::string to = {})
        : path(std::move(p)), bytes(std::move(b)), type(t), target(std::move(to)) {}
    std::string path;
    std::string bytes;
    Type type;
    std::string target;  // of a link
};

// "zip", "7zip", "gnutar" (with gzip when `gzip`), or any format name archive_write knows.
// `options` go to archive_write_set_options ("zip:hdrcharset=CP437", "zip:encryption=...").
inline std::string ArchiveBytes(const std::string& format, const std::vector<ArchivedFile>& files,
                                const std::string& options = "", bool gzip = false,
                                const char* passphrase = nullptr) {
    struct archive* a = archive_write_new();
    archive_write_set_format_by_name(a, format.c_str());
    if (gzip) archive_write_add_filter_gzip(a);
    if (!options.empty() && archive_write_set_options(a, options.c_str()) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(a));
    if (passphrase) archive_write_set_passphrase(a, passphrase);
    archive_write_set_bytes_in_last_block(a, 1);
    std::string out(64 * 1024 * 1024, '\0');
    size_t used = 0;
    if (archive_write_open_memory(a, out.data(), out.size(), &used) != ARCHIVE_OK)
        throw std::runtime_error(archive_error_string(a));
    for (const ArchivedFile& file : files) {
        struct archive_entry* entry = archive_entry_new();
        archive_entry_set_pathname_utf8(entry, file.path.c_str());
        archive_entry_set_perm(entry, 0644);
        archive_entry_set_mtime(entry, 1700000000, 0);
        switch (file.type) {
            case ArchivedFile::Type::File:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_size(entry, static_cast<la_int64_t>(file.bytes.size()));
                break;
            case ArchivedFile::Type::Folder:
                archive_entry_set_filetype(entry, AE_IFDIR);
                break;
            case ArchivedFile::Type::SymbolicLink:
                archive_entry_set_filetype(entry, AE_IFLNK);
                archive_entry_set_symlink(entry, file.target.c_str());
                break;
            case ArchivedFile::Type::HardLink:
                archive_entry_set_filetype(entry, AE_IFREG);
                archive_entry_set_hardlink(entry, file.target.c_str());
                break;
            case ArchivedFile::Type::Device:
                archive_entry_set_filetype(entry, AE_IFCHR);
                archive_entry_set_rdev(entry, 0x0101);
                break;
        }
        if (archive_write_header(a, entry) != ARCHIVE_OK)
            throw std::runtime_error(archive_error_string(a));
        if (file.type == ArchivedFile::Type::File && !file.bytes.empty())
            archive_write_data(a, file.bytes.data(), file.bytes.size());
        archive_entry_free(entry);
    }
    archive_write_close(a);
    archive_write_free(a);
    out.resize(used);
    return out;
}

namespace rar_fixture {

inline void Put(std::string& out, uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline uint32_t Crc(const std::string& bytes, size_t from = 0) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + from),
                                       static_cast<uInt>(bytes.size() - from)));
}

// A block: its CRC16 (the low half of the CRC-32 of what follows it), then `rest`.
inline std::string Block(const std::string& rest) {
    std::string block;
    Put(block, Crc(rest) & 0xFFFF, 2);
    return block + rest;
}

}  // namespace rar_fixture

// A RAR 4 archive of stored members; `volume` marks it as the first part of several.
inline std::string RarBytes(const std::vector<ArchivedFile>& files, bool volume = false) {
    using namespace rar_fixture;
    std::string out("Rar!\x1A\x07\x00", 7);
    std::string main;
    Put(main, 0x73, 1);
    Put(main, volume ? 0x0001 | 0x0100 : 0, 2);  // MHD_VOLUME, MHD_FIRSTVOLUME
    Put(main, 13, 2);
    Put(main, 0, 6);
    out += Block(main);
    for (const ArchivedFile& file : files) {
        std::string name = file.path;
        for (char& c : name)
            if (c == '/') c = '\\';
        std::string head;
        Put(head, 0x74, 1);
        Put(head, 0x8000, 2);  // LONG_BLOCK: data follows
        Put(head, 32 + name.size(), 2);
        Put(head, file.bytes.size(), 4);  // packed
        Put(head, file.bytes.size(), 4);  // unpacked
        Put(head, 2, 1);                  // written on Windows
        Put(head, Crc(file.bytes), 4);
        Put(head, 0x5A210000, 4);  // a DOS time
        Put(head, 20, 1);          // version 2.0 unpacks it
        Put(head, 0x30, 1);        // stored
        Put(head, name.size(), 2);
        Put(head, file.type == ArchivedFile::Type::Folder ? 0x10 : 0x20, 4);
        head += name;
        out += Block(head) + file.bytes;
    }
    out += std::string("\xC4\x3D\x7B\x00\x40\x07\x00", 7);
    return out;
}
