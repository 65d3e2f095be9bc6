#!/usr/bin/env bash
# File > Install Packages: a .uz2, a loose package, a package of another version and a mod
# installer with hostile paths, chosen together in the Open dialog. The .uz2 lands decompressed,
# equal byte for byte to its package; the other version installed stays byte for byte; nothing
# of the installer with hostile paths is written anywhere, its good files neither; the report's
# copied text says what became of each. A dropped file installs the same way. Screenshots of the progress window
# (the program held while a large file is written) and of the report.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin install_packages

A=0123456789ABCDEF0F1E2D3C4B5A6978
B=DEADBEEF000000010000000200000003
make_game Maps Textures System Music Help StaticMeshes
write_index "$GAME/Cache/cache.ini" '[Cache]' 'X1=Cached.u'
mkdir -p "$C/downloads" "$C/big"
originals="$E2E_DIR/originals"
mkdir -p "$originals"

# make_files: packages of random bodies, their .uz2 forms, an installer; the originals kept.
python3 - "$C/downloads" "$C/big" "$originals" "$GAME" "$A" "$B" "$E2E_LIB" <<'PY'
import os, random, struct, sys, zlib
downloads, big, originals, game, a, b, lib = sys.argv[1:]
random.seed(2004)
sys.path.insert(0, lib)
from make_package import package
from make_archive import umod, uz2

def put(path, data):
    with open(path, "wb") as f:
        f.write(data)

tarnside = package(a, os.urandom(2_000_000) + b"level" * 100000)
put(f"{originals}/DM-Tarnside.ut2", tarnside)
put(f"{downloads}/DM-Tarnside.ut2.uz2", uz2(tarnside))
put(f"{downloads}/Tarn.utx", package(b, b"texture" * 5000))
put(f"{downloads}/DM-Other.ut2", package(b, b"the version on the server"))
put(f"{game}/Maps/DM-Other.ut2", package(a, b"the version installed"))
put(f"{downloads}/Broken.ut2.uz2", uz2(package(a, os.urandom(100000)))[:50000])
put(f"{downloads}/Rock.usx", package(a, b"static mesh"))
pack_map = package(b, b"a map of the pack")
put(f"{originals}/DM-Pack.ut2", pack_map)
put(f"{downloads}/TarnPack.ut2mod", umod([
    ("System\\Manifest.ini", b"[Setup]\r\nProduct=TarnPack\r\n"),
    ("System\\Manifest.int", b"[Setup]\r\nLocalProduct=Tarn Pack\r\n"),
    ("Maps\\DM-Pack.ut2", pack_map),
    ("Help\\TarnPack.txt", b"read me\r\n"),
    ("..\\..\\Evil1.txt", b"x"),
    ("C:\\Evil2.txt", b"x"),
    ("\\Evil3.txt", b"x"),
    ("\\\\localhost\\c$\\Evil4.txt", b"x"),
    ("System\\Evil5.u:stream", b"x"),
    ("System\\CON.u", b"x"),
    ("Maps\\..\\..\\Evil6.txt", b"x"),
]))
for name, size in (("Small1.utx", 1000), ("Big.utx", 64 << 20), ("Small3.utx", 1000)):
    put(f"{big}/{name}.uz2", uz2(package(a if name != "Big.utx" else b, os.urandom(size))))
PY
remember_tree "$GAME/Cache" cache
remember_tree "$C/downloads" downloads
touch "$E2E_DIR/stamp"
sleep 1

t='C:\tarnbrook'
drive install <<DRIVE
launch '$APP'
wait-window
expect-count 1
open-files 144 'C:\downloads' DM-Tarnside.ut2.uz2 Tarn.utx DM-Other.ut2 TarnPack.ut2mod Broken.ut2.uz2
dialog-wait-enabled 254
dialog-expect-text-has 252 '2 installed; 1 another version installed; 1 damaged; 7 refused; 2 not installed.'
dialog-press 254
clipboard-to '$t\\install-report.txt'
expect-dialog 'Installed Files' cancel
expect-count 1
DRIVE

cmp "$originals/DM-Tarnside.ut2" "$GAME/Maps/DM-Tarnside.ut2" ||
    fail "the decompressed map differs from its package"
cmp "$C/downloads/Tarn.utx" "$GAME/Textures/Tarn.utx" || fail "the loose texture differs"
expect_no_file "$GAME/Maps/DM-Pack.ut2"
expect_no_file "$GAME/Help/TarnPack.txt"
python3 - "$GAME/Maps/DM-Other.ut2" <<'PY' || fail "the other version installed was changed"
import sys
assert b"the version installed" in open(sys.argv[1], "rb").read()
PY
expect_no_file "$GAME/Maps/Broken.ut2"
expect_tree_unchanged "$GAME/Cache" cache
expect_tree_unchanged "$C/downloads" downloads

# Nothing of the installer's hostile paths anywhere, nor a part left; every file written is
# one installed.
expect_written_only "./ut2004/Maps/DM-Tarnside.ut2 ./ut2004/Textures/Tarn.utx " 'Evil*'


report="$C/tarnbrook/install-report.txt"
python3 - "$report" "$E2E_LIB" <<'PY' || fail "the copied report differs"
import sys
sys.path.insert(0, sys.argv[2])
from install_report import expect as expect_row, rows as report_rows
got = report_rows(sys.argv[1])
def expect(file, result, where, note=""):
    expect_row(got, file, result, where, note)
expect("DM-Tarnside.ut2.uz2", "installed", r"c:\ut2004\Maps\DM-Tarnside.ut2")
expect("Tarn.utx", "installed", r"c:\ut2004\Textures\Tarn.utx")
expect("DM-Other.ut2", "another version installed", r"c:\ut2004\Maps\DM-Other.ut2",
       "Another version is installed (GUID 0123456789ABCDEF0F1E2D3C4B5A6978")
expect("Broken.ut2.uz2", "damaged", r"c:\ut2004\Maps\Broken.ut2", "cut-off")
expect(r"TarnPack.ut2mod: Maps\DM-Pack.ut2", "not installed", "",
       r"Nothing of TarnPack.ut2mod was installed, for TarnPack.ut2mod: ..\..\Evil1.txt (refused)")
expect(r"TarnPack.ut2mod: ..\..\Evil1.txt", "refused", "", "Its path cannot be used: it climbs out")
expect(r"TarnPack.ut2mod: \\localhost\c$\Evil4.txt", "refused", "", "")
expect(r"TarnPack.ut2mod: System\CON.u", "refused", "", "cannot be used")
assert len(got) == 13, len(got)  # and the header line
print(f"report: {len(got)} rows as expected")
PY

echo "-- a file dropped on the window installs; a second install of it is already installed"
drive drop <<DRIVE
wait-window
drop 'C:\downloads\Rock.usx'
dialog-wait-enabled 254
dialog-expect-text-has 252 '1 installed.'
expect-dialog 'Installed Files' cancel
drop 'C:\downloads\Rock.usx'
dialog-wait-enabled 254
dialog-expect-text-has 252 '0 installed; 1 already installed.'
expect-dialog 'Installed Files' cancel
press 131
wait-exit
DRIVE
cmp "$C/downloads/Rock.usx" "$GAME/StaticMeshes/Rock.usx" || fail "the dropped mesh differs"

echo "-- screenshots in a Wine desktop: the progress window while a 64 MB package is written, the report"
cp "$C/downloads/Broken.ut2.uz2" "$C/downloads/DM-Other.ut2" "$C/big/"
desktop_run <<DRIVE
wait-window
open-files 144 'C:\big' Small1.utx.uz2 Big.utx.uz2 Small3.utx.uz2 DM-Other.ut2 Broken.ut2.uz2
wait-progress 'Package 2 of 5: Big.utx.uz2'
pause-program
echo ready progress
wait-lines '$t\\next.txt' 1
resume-program
dialog-wait-enabled 254
dialog-expect-text-has 252 '3 installed; 1 another version installed; 1 damaged.'
echo ready report
wait-lines '$t\\next.txt' 2
expect-dialog 'Installed Files' cancel
press 131
wait-exit
DRIVE
desktop_shot progress install-progress
desktop_shot report install-report
desktop_done
[[ "$(stat -c %s "$GAME/Textures/Big.utx")" == $((64 * 1048576 + 123)) ]] ||
    fail "the large package is not whole"
echo "saved $E2E_SHOTS/install-progress.png and $E2E_SHOTS/install-report.png"
echo "PASS install_packages"
