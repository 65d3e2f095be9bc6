#!/usr/bin/env python3
"""What the program should make of an index file in the ANSI code page, by the read rules of
the index format: prints the number of boxes its load shows and the number of entries, then
writes the bytes of its rewrite to OUT. Under Wine's Windows-1252 every byte is a character,
so every line of a Cache section is an entry.
    index_model.py INDEX OUT"""
import sys

WHITE = b" \t\n\v\f\r"
BOXES = 10  # unusable lines with a box each; one more box counts the rest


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
    if data.startswith(b"\xef\xbb\xbf") or data.startswith(b"\xff\xfe"):
        sys.exit("index_model.py models files in the ANSI code page only")
    lines = data.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    # A CR belongs to the line end only directly before a line feed.
    raws = [raw[:-1] if raw.endswith(b"\r") and i < len(lines) - 1 or
            raw.endswith(b"\r") and data.endswith(b"\n") else raw
            for i, raw in enumerate(lines)]
    section, entries, unrecognized = None, [], 0
    before, others = [], []  # kept lines: before the first header; other sections
    for raw in raws:
        line = raw.strip(WHITE)
        if not line:
            continue
        if len(line) >= 2 and line[:1] == b"[" and line[-1:] == b"]":
            section = line[1:-1]
            if section != b"Cache":
                others.append([raw])
        elif section == b"Cache":
            entries.append(split_entry(line))
        else:
            unrecognized += 1
            (before if section is None else others[-1]).append(raw)
    with open(sys.argv[2], "wb") as out:
        if before and (before[0].startswith(b"\xef\xbb\xbf") or before[0].startswith(b"\xff\xfe")):
            out.write(b"\r\n")  # else the next read would take the file for UTF-8 or UTF-16
        for raw in before:
            out.write(raw + b"\r\n")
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
        for section_lines in others:
            for raw in section_lines:
                out.write(raw + b"\r\n")
    boxes = unrecognized if unrecognized <= BOXES else BOXES + 1
    print(boxes, len(entries))


main()
