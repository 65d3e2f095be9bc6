#!/usr/bin/env bash
# Writes a small sample game folder: a cache index with packages of several kinds, their
# cached files, and the game's package folders, as the game writes them: each key the
# package's GUID, a hyphen and its generation count, the cached file named after the key, the
# packages laid out with their tables inside the file.
#   tools/seed_sample_cache.sh GAME_FOLDER
# Anything already in GAME_FOLDER is replaced. The rows the program lists for it, in order:
#   DM-Tarnside.ut2 CTF-Brookfall.ut2 TarnRocks.usx TarnWater.utx BrookSounds.uax
#   TarnMutator.u TarnMutator.int
set -euo pipefail

game="$1"
rm -rf "$game"
mkdir -p "$game/Cache"
for folder in Animations KarmaData Maps Music Sounds StaticMeshes System Textures Prefabs; do
    mkdir -p "$game/$folder"
done

python3 - "$game" "$(dirname "$0")/../tests/e2e/lib" <<'PY'
import sys
game, lib = sys.argv[1:]
sys.path.insert(0, lib)
from make_package import package

# GUID, generations, real name; the .int file is text, which the game caches as it is.
entries = [
    ("3F2504E04F8911D39A0C0305E82C3301", 3, "DM-Tarnside.ut2"),
    ("9D1C55E2A7B34F0C8E2A61D4B7F03A12", 1, "CTF-Brookfall.ut2"),
    ("6B29FC40CA471067B31D00DD010662DA", 2, "TarnRocks.usx"),
    ("0E4C9A7B2D6F4815A3C7E9B1D2F40A6C", 7, "TarnWater.utx"),
    ("1A2B3C4D5E6F708192A3B4C5D6E7F809", 1, "BrookSounds.uax"),
    ("A1B2C3D4E5F60718293A4B5C6D7E8F90", 4, "TarnMutator.u"),
    ("C0FFEE00112233445566778899AABBCC", 1, "TarnMutator.int"),
]
index = b"[Cache]\r\n"  # the game writes CR LF line ends
for guid, generations, name in entries:
    key = f"{guid}-{generations}"
    if name.endswith(".int"):
        data = b"[Public]\r\nObject=(Name=TarnMutator.TarnMutator,Class=Class,MetaClass=Engine.Mutator)\r\n"
    else:
        data = package(guid, f"package {name}\n".encode() * 40, generations)
    with open(f"{game}/Cache/{key}.uxx", "wb") as out:
        out.write(data)
    index += f"{key}={name}\r\n".encode()
with open(f"{game}/Cache/cache.ini", "wb") as out:
    out.write(index)
PY
