"""Bodies of packages shaped as real maps are, for the benchmarks: never a real game file.

A map of the first engine is mostly its level's data: stretches that do not compress (sounds,
compressed textures), regions repeated from earlier in the file (meshes, brushes and their
polygons saved again with small changes), tables of names and numbers, runs of one byte, and
textures' palette indexes, of few values. The mix is tuned so that one bzip2 -9 reads it
at about the speed it reads real maps (13 to 15 MB/s on this machine's kind) and brings it to
under a half, as it does real ones.

body(rng, size) gives `size` bytes from the random.Random `rng`."""


def body(rng, size):
    out = bytearray()
    while len(out) < size:
        kind = rng.random()
        if kind < 0.20:
            out += rng.randbytes(rng.randint(2000, 40000))
        elif kind < 0.40 and len(out) > 70000:
            # A region saved again, with a byte changed here and there.
            length = rng.randint(1000, 16000)
            start = rng.randrange(len(out) - length)
            region = bytearray(out[start:start + length])
            for _ in range(length // 200):
                region[rng.randrange(length)] = rng.randrange(256)
            out += region
        elif kind < 0.44:
            # A texture's palette indexes: few values, in no order.
            palette = rng.randbytes(rng.choice([8, 16, 32]))
            out += bytes(rng.choices(palette, k=rng.randint(4000, 64000)))
        elif kind < 0.55:
            out += bytes([rng.randrange(256)]) * rng.randint(100, 20000)
        else:
            rows = rng.randint(200, 2000)
            out += b"".join(b"Brush%d.Poly%d\0%c%c" % (rng.randrange(400), rng.randrange(40),
                                                        rng.randrange(256), rng.randrange(8))
                            for _ in range(rows))
    return bytes(out[:size])
