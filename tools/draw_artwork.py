#!/usr/bin/env python3
"""Draws the program's own artwork and writes it byte by byte: a mountain tarn at dusk,
blue-grey, with a brook running out of it toward the viewer.

    tools/draw_artwork.py [OUTPUT_FOLDER]   (default: res/)

writes Quillfen.ico (48, 32 and 16 pixels, 24-bit) and tarn.bmp (100 x 71, 24-bit).
Only the standard library is used, so the outputs can be redrawn anywhere."""

import math
import os
import struct
import sys

SAMPLES = 4  # per axis: 16 samples per pixel smooth the edges


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def ridge(u):
    """Height of the mountain line (0 top, 1 bottom) across the picture."""
    peak = max(0.0, 1 - abs(u - 0.36) / 0.34) ** 1.3
    shoulder = max(0.0, 1 - abs(u - 0.80) / 0.28) ** 1.2
    return 0.56 - 0.38 * peak - 0.20 * shoulder + 0.012 * math.sin(u * 40)


def brook_centre(v):
    t = (v - 0.74) / 0.26
    return 0.58 + 0.10 * t + 0.045 * math.sin(t * 5.5)


def scene(u, v):
    """Colour of the landscape at (u, v) in the unit square, v growing downward."""
    sky = mix((30, 36, 50), (110, 122, 146), v / 0.56)
    if v < ridge(u):
        return sky
    # Mountains: slate, darker on the shaded flank, snow on the summit.
    top = ridge(u)
    shade = 0.35 if u > 0.36 else 0.0
    rock = mix((78, 88, 110), (50, 57, 74), shade + (v - top) * 0.8)
    if v < 0.25 and v - top < 0.05:
        rock = mix((210, 216, 228), rock, (v - top) / 0.05)
    shore = 0.60 + 0.015 * math.sin(u * 17)
    if v < shore:
        return rock
    ground = mix((58, 68, 72), (34, 40, 46), (v - shore) / 0.4)
    # The tarn: an ellipse of still water that mirrors the sky.
    du, dv = (u - 0.48) / 0.36, (v - 0.69) / 0.095
    if du * du + dv * dv <= 1:
        water = mix((120, 138, 164), (70, 92, 120), (v - 0.6) / 0.19)
        if abs(v - 0.675) < 0.008 and abs(u - 0.42) < 0.16:
            water = (146, 162, 186)
        return water
    # The brook leaves the tarn and widens toward the viewer.
    if v > 0.74:
        width = 0.012 + 0.04 * (v - 0.74) / 0.26
        if abs(u - brook_centre(v)) < width:
            return mix((116, 140, 168), (88, 110, 138), (v - 0.74) / 0.26)
    return ground


def render(width, height, colour_at):
    """Rows top to bottom of (r, g, b) tuples, supersampled."""
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            acc = [0.0, 0.0, 0.0]
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    u = (x + (sx + 0.5) / SAMPLES) / width
                    v = (y + (sy + 0.5) / SAMPLES) / height
                    for i, c in enumerate(colour_at(u, v)):
                        acc[i] += c
            row.append(tuple(int(round(c / SAMPLES**2)) for c in acc))
        rows.append(row)
    return rows


def rounded_inside(x, y, size):
    """Whether pixel (x, y) lies inside the icon's rounded square."""
    radius = size * 0.18
    cx = min(max(x + 0.5, radius), size - radius)
    cy = min(max(y + 0.5, radius), size - radius)
    return (x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2 <= radius * radius


def icon_colour(size):
    border = max(1.0, size / 24) / size

    def colour(u, v):
        # A frame of the window's own background colour around the scene.
        if min(u, v, 1 - u, 1 - v) < border:
            return (64, 71, 89)
        return scene(u, v)

    return colour


def bgr_rows(rows):
    """24-bit bottom-up pixel rows, each padded to four bytes."""
    out = bytearray()
    for row in reversed(rows):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (-len(line) % 4)
        out += line
    return bytes(out)


def info_header(width, height, image_size):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, image_size, 2835, 2835, 0, 0)


def write_bmp(path, rows):
    pixels = bgr_rows(rows)
    header = info_header(len(rows[0]), len(rows), len(pixels))
    offset = 14 + len(header)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset))
        f.write(header)
        f.write(pixels)


def icon_image(size):
    rows = render(size, size, icon_colour(size))
    pixels = bgr_rows(rows)
    # The AND mask: 1 bits are transparent, here the corners outside the rounded square.
    mask = bytearray()
    for y in reversed(range(size)):
        bits = bytearray((size + 31) // 32 * 4)
        for x in range(size):
            if not rounded_inside(x, y, size):
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    # An icon's header counts the XOR and the AND image together in its height.
    header = info_header(size, size * 2, len(pixels) + len(mask))
    return header + pixels + bytes(mask)


def write_ico(path, sizes):
    images = [icon_image(size) for size in sizes]
    offset = 6 + 16 * len(images)
    directory = bytearray(struct.pack("<HHH", 0, 1, len(images)))
    for size, image in zip(sizes, images):
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 24, len(image), offset)
        offset += len(image)
    with open(path, "wb") as f:
        f.write(directory)
        for image in images:
            f.write(image)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "res")
    # Every size the shell asks for from 100 % to 200 %: small icons 16 to 32, large ones 32
    # to 64, and 256 for the largest views.
    write_ico(os.path.join(folder, "Quillfen.ico"), [256, 64, 48, 40, 32, 24, 20, 16])
    # The picture for displays at 100 %, 150 % and 200 %; other scales are made from the last.
    write_bmp(os.path.join(folder, "tarn.bmp"), render(100, 71, scene))
    write_bmp(os.path.join(folder, "tarn150.bmp"), render(150, 107, scene))
    write_bmp(os.path.join(folder, "tarn200.bmp"), render(200, 142, scene))


if __name__ == "__main__":
    main()
