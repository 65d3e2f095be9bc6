#!/usr/bin/env python3
"""What the program should make of an index file, by the read rules of the index format:
prints the number of unrecognized lines, then writes the bytes of its rewrite to OUT.
    index_model.py INDEX OUT"""
import sys

WHITE = b" \t\n\v\f\r"


def split_entry(line):
    fields, p = [], 0
    while len(fields) < 2:
        while p < len(line) and line[p:p + 1] == b"=":
            p += 1
        if p >= len(line):
            fields.append(b"")
            break
        end = line.find(b"=", p)
        end = len(line) if end < 0 else end
        fields.append(line[p:end].strip(WHITE))
        p = end + 1
    while len(fields) < 2:
        fields.append(b"")
    return fields


def main():
    data = open(sys.argv[1], "rb").read().split(b"\x1a")[0]
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    section, entries, unrecognized = b"", [], 0
    for raw in lines:
        line = raw[:-1] if raw.endswith(b"\r") else raw
        line = line.strip(WHITE)
        if len(line) >= 2 and line[:1] == b"[" and line[-1:] == b"]":
            section = line[1:-1]
        elif not line:
            continue
        elif section == b"Cache":
            entries.append(split_entry(line))
        else:
            unrecognized += 1
    with open(sys.argv[2], "wb") as out:
        out.write(b"[Cache]\r\n")
        for guid, name in entries:
            # The spellings that read back as the same entry: "= =B" for an empty GUID
            # before a name, a closing "=" for a line that would read as a header.
            if not guid and name:
                line = b"= =" + name
            else:
                line = guid + b"=" + name
                if guid[:1] == b"[" and name[-1:] == b"]":
                    line += b"="
            out.write(line + b"\r\n")
    print(unrecognized, len(entries))


main()
