#!/usr/bin/env python3
"""Writes the seed corpus of both fuzz targets into fuzz/corpus/ (run once, files committed)."""
import os

HERE = os.path.dirname(os.path.abspath(__file__))

READER = {
    "two_entries": b"[Cache]\r\nABC=Map.ut2\r\nDEF=Tex.utx\r\n",
    "no_header": b"ABC=Map.ut2\r\n",
    "blanks_in_brackets": b"[ Cache ]\r\nA=B\r\n",
    "letter_case": b"[cache]\r\nA=B\r\n",
    "empty_section": b"[]\r\nX=Y\r\n",
    "reopened": b"[Cache]\nA=B\n[Other]\nX=Y\n[Cache]\nC=D\n",
    "bom": b"\xef\xbb\xbf[Cache]\r\nA=B\r\n",
    "nbsp": b"[Cache]\r\nA=\xa0B\xa0\r\n",
    "eof_byte": b"[Cache]\r\nA=B\r\n\x1aC=D\r\n",
    "lone_cr": b"[Cache]\rA=B\rC\r\n",
    "lf_only": b"[Cache]\nA=B\nC=D",
    "split_rule": b"[Cache]\n==A=B\nA = = B\n=B\n==\nA=B=C\n; note\n[Cache\n[\n",
    "tabs": b" \t[Cache] \r\n\tA\t=\tB\t\r\n\x0b\x0c\r\n",
    # Regression cases: entries the plain "guid=fileName" line would not read back.
    "empty_guid": b"[Cache]\n = =B=\nA=B\n",
    "header_shaped": b"[Cache]\n[x=y]=z\nA=B\n",
    "bad_names": b"[Cache]\nG1=..\\..\\x.u\nG2=a/b.utx\nNUL=NUL.u\nG3=C:x.ut2\n",
}


def provider_bytes(front, ints):
    """Bytes for FuzzedDataProvider: `front` read as data, `ints` (value, byte count)
    consumed from the end in order."""
    consumed = []
    for value, width in ints:
        consumed += [(value >> (8 * i)) & 0xFF for i in reversed(range(width))]
    return bytes(front) + bytes(reversed(consumed))  # the last byte is consumed first


def operations_seed(index, cached, commands):
    ints = [(len(index), 2)] + [(1 if c else 0, 1) for c in cached]
    ints += [(b, 1) for b in commands]
    return provider_bytes(index, ints)


INDEX = (b"[Cache]\r\nG1=DM-One.ut2\r\nG2=Tex.utx\r\nG3=Code.u\r\nG4=Readme.txt\r\n"
         b"G5=..\\Evil.u\r\nG1=Twice.u\r\nNUL=Dev.u\r\nG6=Mesh.upx\r\n")
# Two GUIDs and two names that differ only in letter case: one cached file and one target each.
CASE_INDEX = b"[Cache]\r\nAB=DM-One.ut2\r\nab=dm-one.ut2\r\nG1=Tex.utx\r\nG2=DM-ONE.ut2\r\n"
OPERATIONS = {
    # select all, move, select all, delete (OK)
    "move_then_delete": operations_seed(INDEX, [1] * 8, [2, 4, 2, 5, 1]),
    # Maps toggle, fail the 1st write, move, reload
    "failed_rewrite": operations_seed(INDEX, [1] * 8, [1, 0, 7, 3, 0, 4, 6, 1]),
    # select row 2, fail the 1st remove, delete (OK), put the file back, delete again
    "failed_remove": operations_seed(INDEX, [1, 0] * 4, [0, 3, 7, 7, 0, 5, 1, 8, 2, 5, 1]),
    # fail the 1st read, reload, then move with nothing loaded
    "failed_load": operations_seed(INDEX, [1] * 8, [7, 1, 0, 6, 1, 2, 4]),
    # move row 1 (its file made in row 0's spelling), move all (one target taken), delete (OK)
    "letter_case": operations_seed(CASE_INDEX, [1] * 4, [0, 2, 4, 2, 4, 2, 5, 1]),
}


def write(folder, seeds):
    os.makedirs(folder, exist_ok=True)
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


write(os.path.join(HERE, "corpus", "reader"), READER)
write(os.path.join(HERE, "corpus", "operations"), OPERATIONS)
