#!/usr/bin/env python3
"""Unreal packages laid out as the game saves them, for tests; never a real game file.

As a module: package(guid_hex, body, generations=1, version=128, licensee=29, tag=TAG) gives
the bytes:
the header (tag, file version, licensee, flags, name/export/import counts and offsets), from
version 68 on the GUID, the generation count and its (exports, names) pairs (before 68 the
heritage table's count and offset, the table last in the file), then the name table, the
body, the import table and the export table, all inside the file. A prefix of it is a
download cut short (its export table lies past the end); a smaller body with the same GUID is
a server's stripped copy.

As a program: make_package.py PATH VERSION [GUID-HEX] [GENERATIONS] [BODY-BYTES] [LICENSEE]
[TAG-HEX] [NEEDS], NEEDS the packages it imports beside Core, between commas. Killing Floor's packages (and Red Orchestra's) begin with KILLING_FLOOR_TAG."""
import struct
import sys

NAMES = [b"None", b"Core", b"Package"]
TAG = 0x9E2A83C1
KILLING_FLOOR_TAG = 0x9E2A83C2


def package(guid_hex="00" * 16, body=b"x" * 20, generations=1, version=128, licensee=29, tag=TAG,
            needs=()):
    """A package as the game saves one. Before version 68 (the first engine's 61 to 67) the
    header gives the heritage table's count and offset, and the table, one GUID per
    generation with the package's own last, ends the file. UT2004 writes licensee 29, the
    first engine's games 0 and Unreal 227 227. `needs` are the packages it imports beside Core,
    each a top-level import of class Package; names from version 64 on carry their length,
    before it they end at their NUL."""
    all_names = NAMES + [n.encode() if isinstance(n, str) else n for n in needs]
    length = (lambda n: bytes([len(n) + 1])) if version >= 64 else (lambda n: b"")
    names = b"".join(length(n) + n + b"\0" + struct.pack("<I", 0x70010) for n in all_names)
    imports = b"\x01\x02" + struct.pack("<I", 0) + b"\x01" + b"\x01\x02" + struct.pack("<I", 0xFFFFFFFF) + b"\x02"
    for i in range(len(needs)):
        imports += b"\x01\x02" + struct.pack("<I", 0) + bytes([3 + i])
    exports = b"\x7f\x00" + struct.pack("<I", 0) + b"\x02" + struct.pack("<I", 0x70004) + b"\0"
    guid = struct.pack("<4I", *(int(guid_hex[i:i + 8], 16) for i in range(0, 32, 8)))
    identity = b""
    heritage = b""
    if version >= 68:
        identity = guid + struct.pack("<I", generations) + struct.pack("<II", 1, len(NAMES)) * generations
    else:
        for g in range(1, generations):
            heritage += bytes(b ^ g for b in guid)
        heritage += guid
        identity = struct.pack("<II", generations, 0)
    name_at = 36 + len(identity)
    import_at = name_at + len(names) + len(body)
    export_at = import_at + len(imports)
    if version < 68:
        identity = struct.pack("<II", generations, export_at + len(exports))
    head = struct.pack("<IHHI6I", tag, version, licensee, 1, len(all_names), name_at, 1, export_at,
                       2 + len(needs), import_at)
    return head + identity + names + body + imports + exports + heritage


if __name__ == "__main__":
    path, version = sys.argv[1], int(sys.argv[2])
    guid = sys.argv[3] if len(sys.argv) > 3 else "00" * 16
    generations = int(sys.argv[4]) if len(sys.argv) > 4 else 1
    body = b"x" * (int(sys.argv[5]) if len(sys.argv) > 5 else 20)
    licensee = int(sys.argv[6]) if len(sys.argv) > 6 else 29
    tag = int(sys.argv[7], 16) if len(sys.argv) > 7 else TAG
    needs = sys.argv[8].split(",") if len(sys.argv) > 8 and sys.argv[8] else []
    with open(path, "wb") as out:
        out.write(package(guid, body, generations, version, licensee, tag, needs=needs))
