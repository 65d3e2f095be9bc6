#!/usr/bin/env python3
"""Downloads as players get them, for tests: .uz2 files, mod installers (.umod, .ut2mod,
.ut4mod) and RAR 4 archives of stored members, which no program in Debian writes. Zip comes
from Python's zipfile, 7z from bsdtar.

uz2(data) gives the .uz2 form: 32 KB chunks, each its compressed and uncompressed sizes and
its zlib stream.

umod(files) gives an installer of (path, bytes) pairs: the contents, the directory, the
20-byte trailer. rar(files) gives a RAR 4 archive: the marker, the main header, a file header
with its data for each member (stored, names with backslashes as Windows writes them), the
end block; each header's CRC is the low half of the CRC-32 of what follows it."""
import struct
import zlib


def uz2(data):
    out = bytearray()
    for at in range(0, len(data), 32768):
        chunk = data[at:at + 32768]
        packed = zlib.compress(chunk)
        out += struct.pack("<II", len(packed), len(chunk)) + packed
    return bytes(out)


def umod(files):
    out, entries = bytearray(), []
    for path, data in files:
        entries.append((path, len(out), len(data)))
        out += data
    directory_at = len(out)
    out += bytes([len(files)])  # a compact index below 64
    for path, offset, size in entries:
        name = path.encode("latin-1") + b"\0"
        out += bytes([len(name)]) + name + struct.pack("<III", offset, size, 0)
    out += struct.pack("<IIIII", 0x9FE3C5A3, directory_at, len(out) + 20, 1, 0)
    return bytes(out)


def _block(rest):
    return struct.pack("<H", zlib.crc32(rest) & 0xFFFF) + rest


def rar(files):
    out = bytearray(b"Rar!\x1a\x07\x00")
    out += _block(struct.pack("<BHH", 0x73, 0, 13) + bytes(6))
    for path, data in files:
        name = path.replace("/", "\\").encode("latin-1")
        head = struct.pack("<BHHIIBIIBBHI", 0x74, 0x8000, 32 + len(name), len(data), len(data), 2,
                           zlib.crc32(data), 0x5A210000, 20, 0x30, len(name), 0x20) + name
        out += _block(head) + data
    out += b"\xc4\x3d\x7b\x00\x40\x07\x00"
    return bytes(out)
