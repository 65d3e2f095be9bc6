#!/usr/bin/env python3
"""What the program should make of an index file in the ANSI code page, by the read rules of
the index format: prints the number of boxes its load shows and the number of entries, then
writes the bytes of its rewrite with no entry taken out to OUT: the file itself, byte for byte,
as a rewrite changes nothing but the lines of the entries it takes out. Under Wine's
Windows-1252 every byte is a character, so every line of a Cache section is an entry.
    index_model.py INDEX OUT"""
import sys

WHITE = b" \t\n\v\f\r"
BOXES = 10  # unusable lines with a box each; one more box counts the rest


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
    section, entries, unrecognized = None, 0, 0
    for raw in raws:
        line = raw.strip(WHITE)
        if not line:
            continue
        if len(line) >= 2 and line[:1] == b"[" and line[-1:] == b"]":
            section = line[1:-1]
        elif section == b"Cache":
            entries += 1
        else:
            unrecognized += 1
    with open(sys.argv[1], "rb") as whole, open(sys.argv[2], "wb") as out:
        out.write(whole.read())
    boxes = unrecognized if unrecognized <= BOXES else BOXES + 1
    print(boxes, entries)


main()
