#!/usr/bin/env bash
# Writes a small sample game folder: a cache index with packages of several kinds, their
# cached files, and the game's package folders.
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

entries=(
    "3F2504E04F8911D39A0C0305E82C3301=DM-Tarnside.ut2"
    "9D1C55E2A7B34F0C8E2A61D4B7F03A12=CTF-Brookfall.ut2"
    "6B29FC40CA471067B31D00DD010662DA=TarnRocks.usx"
    "0E4C9A7B2D6F4815A3C7E9B1D2F40A6C=TarnWater.utx"
    "1A2B3C4D5E6F708192A3B4C5D6E7F809=BrookSounds.uax"
    "A1B2C3D4E5F60718293A4B5C6D7E8F90=TarnMutator.u"
    "C0FFEE00112233445566778899AABBCC=TarnMutator.int"
)
# The game writes its index with CR LF line ends.
{
    printf '[Cache]\r\n'
    for entry in "${entries[@]}"; do
        printf '%s\r\n' "$entry"
        printf 'package %s\n' "${entry#*=}" >"$game/Cache/${entry%%=*}.uxx"
    done
} >"$game/Cache/cache.ini"
