#!/usr/bin/env python3
"""Writes the first bytes of an Unreal package: make_package.py PATH VERSION [GUID-HEX].

The tag, file version 128 or as given, licensee version 29, flags, six counts and offsets,
the GUID (32 hex digits, four 32-bit parts) from version 68 on, and 20 bytes of body: 72
bytes for a current package. Never a real game file."""
import struct
import sys

path, version = sys.argv[1], int(sys.argv[2])
data = struct.pack("<IHHI6I", 0x9E2A83C1, version, 29, 1, 10, 64, 5, 400, 3, 300)
if version >= 68:
    guid = sys.argv[3]
    data += struct.pack("<4I", *(int(guid[i:i + 8], 16) for i in range(0, 32, 8)))
with open(path, "wb") as out:
    out.write(data + b"x" * 20)
