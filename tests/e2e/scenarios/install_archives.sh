#!/usr/bin/env bash
# File > Install Packages with downloads as they come: a .zip (deflate, a name in code page
# 437), a .rar (RAR 4), a .7z (LZMA) and a .ut4mod installer, each beside a copy with hostile
# members (paths that climb out, drives, leading slashes, streams, device names). Each good one
# installs its packages where its paths or kinds say, decompressing a .uz2 member and leaving
# the read-me; of each hostile one nothing is written anywhere on the drive; the report's
# copied text says what became of every member. A .7z dropped on the window installs the same
# way. A screenshot of the report.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin install_archives

A=0123456789ABCDEF0F1E2D3C4B5A6978
B=DEADBEEF000000010000000200000003
make_game Maps Textures System Help Music Sounds StaticMeshes
write_index "$GAME/Cache/cache.ini" '[Cache]' 'X1=Cached.u'
mkdir -p "$C/downloads" "$E2E_DIR/7z"
originals="$E2E_DIR/originals"
mkdir -p "$originals"

python3 - "$C/downloads" "$originals" "$E2E_DIR/7z" "$A" "$B" "$E2E_LIB" <<'PY'
import io, os, random, struct, sys, zipfile, zlib
downloads, originals, seven, a, b, lib = sys.argv[1:]
random.seed(2004)
sys.path.insert(0, lib)
from make_package import package
from make_archive import rar, umod, uz2

def put(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)

def original(name, data):
    put(f"{originals}/{name}", data)
    return data

def zipped(files):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for path, data in files:
            z.writestr(path, data)
    return out.getvalue()

hostile = [("..\\..\\EvilA.u", b"x"), ("C:\\EvilB.u", b"x"), ("\\EvilC.u", b"x"),
           ("System\\EvilD.u:stream", b"x"), ("System\\CON.u", b"x")]
slashed = [(p.replace("\\", "/"), d) for p, d in hostile]

zip_map = original("DM-Zip.ut2", package(a, os.urandom(300_000) + b"zip" * 50000))
zip_texture = original("ZipTex.utx", package(b, b"texture" * 20000))
kase = original("DM-Kase.ut2", package(b, b"a map named in code page 437"))
# Python writes a name outside ASCII as UTF-8 with the flag; an old zip tool wrote code page
# 437 without it: the name is made in ASCII and its one letter set afterwards (0x84 is a-umlaut).
pack_zip = zipped([("TarnZip/Maps/DM-Zip.ut2", zip_map),
                   ("TarnZip/textures/ZipTex.utx.uz2", uz2(zip_texture)),
                   ("TarnZip/Maps/DM-K_se.ut2", kase),
                   ("TarnZip/ReadMe.txt", b"read me\r\n")])
put(f"{downloads}/TarnZip.zip", pack_zip.replace(b"DM-K_se", b"DM-K\x84se"))
put(f"{downloads}/EvilZip.zip", zipped([("Maps/DM-EvilZip.ut2", package(a, b"evil zip"))] + slashed))

rar_map = original("DM-Rar.ut2", package(a, b"rar map" * 1000))
put(f"{downloads}/TarnRar.rar", rar([("TarnRar\\Maps\\DM-Rar.ut2", rar_map),
                                     ("TarnRar\\Screenshot.jpg", b"\xff\xd8 a picture")]))
put(f"{downloads}/EvilRar.rar", rar([("Maps\\DM-EvilRar.ut2", package(a, b"evil rar"))] + hostile))

seven_map = original("DM-Seven.ut2", package(b, os.urandom(100_000) + b"7z" * 100000))
seven_mesh = original("Seven.usx", package(a, b"a mesh"))
put(f"{seven}/good/UT2004/maps/DM-Seven.ut2", seven_map)
put(f"{seven}/good/Seven.usx", seven_mesh)
put(f"{seven}/evil/Maps/DM-Evil7z.ut2", package(a, b"evil 7z"))
put(f"{seven}/evil/EvilE.u", b"x")
put(f"{seven}/drop/Sounds/Drop.uax", original("Drop.uax", package(b, b"a sound")))

mod_map = original("DM-Mod.ut2", package(b, b"a map of the mod"))
manifest = [("System\\Manifest.ini", b"[Setup]\r\nProduct=TarnMod\r\n"),
            ("System\\Manifest.int", b"[Setup]\r\nLocalProduct=Tarn Mod\r\n")]
put(f"{downloads}/TarnMod.ut4mod", umod(manifest + [("Maps\\DM-Mod.ut2", mod_map),
                                                    ("Help\\TarnMod.txt", b"read me\r\n")]))
put(f"{downloads}/EvilMod.ut4mod", umod(manifest + [("Maps\\DM-EvilMod.ut2", package(a, b"evil"))] +
                                         hostile))
PY
# 7z with LZMA from bsdtar; the hostile name is set as the member is added.
(cd "$E2E_DIR/7z/good" && bsdtar --format 7zip -cf "$C/downloads/TarnSeven.7z" UT2004 Seven.usx)
(cd "$E2E_DIR/7z/evil" && bsdtar --format 7zip -cf "$C/downloads/EvilSeven.7z" \
    -s ',^EvilE.u$,../../EvilE.u,' Maps EvilE.u)
(cd "$E2E_DIR/7z/drop" && bsdtar --format 7zip -cf "$C/downloads/Drop.7z" Sounds)
bsdtar -tf "$C/downloads/EvilSeven.7z" | grep -qx '../../EvilE.u' || fail "the 7z lacks its hostile name"
remember_tree "$GAME/Cache" cache
remember_tree "$C/downloads" downloads
touch "$E2E_DIR/stamp"
sleep 1

t='C:\tarnbrook'
drive install <<DRIVE
launch '$APP'
wait-window
expect-count 1
open-files 144 'C:\downloads' TarnZip.zip EvilZip.zip TarnRar.rar EvilRar.rar TarnSeven.7z EvilSeven.7z TarnMod.ut4mod EvilMod.ut4mod
dialog-wait-enabled 254
dialog-expect-text-has 252 '8 installed; 16 refused; 2 left in the archive; 4 not installed. Mod: Tarn Mod.'
dialog-press 254
clipboard-to '$t\\install-report.txt'
expect-dialog 'Installed Files' cancel
expect-count 1
DRIVE

for f in DM-Zip.ut2 DM-Kase.ut2 DM-Rar.ut2 DM-Seven.ut2 DM-Mod.ut2; do
    target="$f"
    [[ "$f" == DM-Kase.ut2 ]] && target="DM-Käse.ut2"
    cmp "$originals/$f" "$GAME/Maps/$target" || fail "Maps/$target differs from its package"
done
cmp "$originals/ZipTex.utx" "$GAME/Textures/ZipTex.utx" || fail "the zip's .uz2 texture differs"
cmp "$originals/Seven.usx" "$GAME/StaticMeshes/Seven.usx" 2>/dev/null ||
    fail "the 7z's mesh is not in StaticMeshes"
printf 'read me\r\n' | cmp - "$GAME/Help/TarnMod.txt" || fail "the installer's help file differs"
expect_tree_unchanged "$GAME/Cache" cache
expect_tree_unchanged "$C/downloads" downloads

# Nothing of the hostile members anywhere, nor a part left; every file written is one
# installed.
expect_written_only "./ut2004/Help/TarnMod.txt ./ut2004/Maps/DM-Käse.ut2 ./ut2004/Maps/DM-Mod.ut2 ./ut2004/Maps/DM-Rar.ut2 ./ut2004/Maps/DM-Seven.ut2 ./ut2004/Maps/DM-Zip.ut2 ./ut2004/StaticMeshes/Seven.usx ./ut2004/Textures/ZipTex.utx " \
    'Evil*' 'DM-Evil*'


python3 - "$C/tarnbrook/install-report.txt" "$E2E_LIB" <<'PY' || fail "the copied report differs"
import sys
sys.path.insert(0, sys.argv[2])
from install_report import expect as expect_row, rows as report_rows
got = report_rows(sys.argv[1])
def expect(file, result, where, note=""):
    expect_row(got, file, result, where, note)
expect("TarnZip.zip: TarnZip/Maps/DM-Zip.ut2", "installed", r"c:\ut2004\Maps\DM-Zip.ut2")
expect("TarnZip.zip: TarnZip/textures/ZipTex.utx.uz2", "installed", r"c:\ut2004\Textures\ZipTex.utx")
expect("TarnZip.zip: TarnZip/Maps/DM-Käse.ut2", "installed", r"c:\ut2004\Maps\DM-Käse.ut2")
expect("TarnZip.zip: TarnZip/ReadMe.txt", "left in the archive", "", "It is a read-me")
expect("TarnRar.rar: TarnRar/Maps/DM-Rar.ut2", "installed", r"c:\ut2004\Maps\DM-Rar.ut2")
expect("TarnSeven.7z: UT2004/maps/DM-Seven.ut2", "installed", r"c:\ut2004\Maps\DM-Seven.ut2")
expect(r"TarnMod.ut4mod: Maps\DM-Mod.ut2", "installed", r"c:\ut2004\Maps\DM-Mod.ut2")
expect("EvilZip.zip: Maps/DM-EvilZip.ut2", "not installed", "",
       "Nothing of EvilZip.zip was installed, for EvilZip.zip: ../../EvilA.u (refused)")
expect("EvilZip.zip: ../../EvilA.u", "refused", "", "Its path cannot be used: it climbs out")
expect("EvilZip.zip: C:/EvilB.u", "refused", "", "drive")
expect("EvilZip.zip: System/CON.u", "refused", "", "cannot be used")
expect("EvilRar.rar: Maps/DM-EvilRar.ut2", "not installed", "")
expect("EvilRar.rar: System/EvilD.u:stream", "refused", "", "stream")
expect("EvilSeven.7z: ../../EvilE.u", "refused", "", "climbs out")
expect(r"EvilMod.ut4mod: Maps\DM-EvilMod.ut2", "not installed", "")
expect(r"EvilMod.ut4mod: \EvilC.u", "refused", "", "top of a drive")
print(f"report: {len(got)} rows as expected")
PY

echo "-- a .7z dropped on the window installs"
drive drop <<DRIVE
wait-window
drop 'C:\downloads\Drop.7z'
dialog-wait-enabled 254
dialog-expect-text-has 252 '1 installed.'
expect-dialog 'Installed Files' cancel
press 131
wait-exit
DRIVE
cmp "$originals/Drop.uax" "$GAME/Sounds/Drop.uax" || fail "the dropped 7z's sound differs"

echo "-- a screenshot of the report in a Wine desktop"
desktop_run <<DRIVE
wait-window
open-files 144 'C:\downloads' TarnZip.zip EvilRar.rar
dialog-wait-enabled 254
echo ready report
wait-lines '$t\\next.txt' 1
expect-dialog 'Installed Files' cancel
press 131
wait-exit
DRIVE
desktop_shot report install-archives-report
desktop_done
echo "saved $E2E_SHOTS/install-archives-report.png"
echo "PASS install_archives"
