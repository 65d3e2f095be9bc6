# Sourced by every scenario. A scenario calls e2e_begin NAME first: it copies the template
# prefix, puts the program, the driver and the recorder into C:\tarnbrook, and runs the rest
# of the scenario again inside tools/wine/session.sh (own display, own wineserver, bounded).
set -euo pipefail

# The scenarios' helpers: make_package.py among them.
E2E_LIB="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

e2e_begin() {
    # Under emulation (E2E_SLOWER) a scenario has that many times as long.
    local name="$1" limit=$((${2:-240} * ${E2E_SLOWER:-1}))
    E2E_DIR="$E2E_WORK/$name"
    PREFIX="$E2E_DIR/prefix"
    C="$PREFIX/drive_c"
    GAME="$C/ut2004"
    if [[ -z "${E2E_INSIDE:-}" ]]; then
        rm -rf "$E2E_DIR"
        mkdir -p "$E2E_DIR"
        cp -a "$E2E_TEMPLATE" "$PREFIX"
        mkdir -p "$C/tarnbrook"
        cp "$E2E_APP" "$C/tarnbrook/Quillfen.exe"
        cp "$E2E_DRIVER" "$C/tarnbrook/e2e_driver.exe"
        cp "$E2E_RECORDER" "$C/tarnbrook/e2e_url_recorder.exe"
        local status=0
        E2E_INSIDE=1 "$E2E_SESSION" --timeout "$limit" "$PREFIX" bash "$0" || status=$?
        # A prefix is some 700 MB: a passed or skipped scenario's goes, a failed one's stays
        # to be read.
        [[ $status -ne 0 && $status -ne $E2E_SKIP ]] || rm -rf "$PREFIX"
        exit "$status"
    fi
    echo "== scenario $name in $E2E_DIR"
    # Keeps Wine's services up between driver runs; the session's end stops it.
    "$WINE" 'C:\tarnbrook\e2e_driver.exe' --idle "$limit" >/dev/null 2>&1 &
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# The exit status of a scenario that could test nothing here; ctest reports it as skipped.
E2E_SKIP=77
skip() {
    echo "SKIP: $*"
    exit "$E2E_SKIP"
}

# drive [NAME]: runs the driver on the script given on stdin; its report goes to the log
# and to stdout. A failed expectation fails the scenario.
drive() {
    local log="$E2E_DIR/driver-${1:-run}.log"
    local status=0
    "$WINE" 'C:\tarnbrook\e2e_driver.exe' >"$log" 2>&1 || status=$?
    tr -d '\r' <"$log"
    [[ $status -eq 0 ]] || fail "driver script ${1:-run} failed (exit $status)"
}

# The game as a player has it: a cache with cached files, and the package folders named.
make_game() {
    local folder
    mkdir -p "$GAME/Cache"
    for folder in "$@"; do mkdir -p "$GAME/$folder"; done
}

# write_index PATH LINE...: an index whose lines end in CR LF.
write_index() {
    local path="$1"
    shift
    mkdir -p "$(dirname "$path")"
    : >"$path"
    local line
    for line in "$@"; do printf '%s\r\n' "$line" >>"$path"; done
}

# cache_file GUID [CACHE_DIR]: a cached package whose content names it.
cache_file() {
    local dir="${2:-$GAME/Cache}"
    printf 'package %s\n' "$1" >"$dir/$1.uxx"
}

# expect_index PATH GUID=NAME...: the exact bytes of a rewritten index.
expect_index() {
    local path="$1"
    shift
    local expected="$E2E_DIR/expected.ini"
    printf '[Cache]\r\n' >"$expected"
    local entry
    for entry in "$@"; do printf '%s\r\n' "$entry" >>"$expected"; done
    [[ -f "$path" ]] || fail "$path does not exist"
    cmp -s "$expected" "$path" || {
        echo "expected:"; od -c "$expected" | head -40
        echo "actual:"; od -c "$path" | head -40
        fail "$path does not hold the expected entries"
    }
}

expect_file() {
    [[ -f "$1" ]] || fail "missing file: $1"
    if [[ $# -gt 1 ]]; then
        [[ "$(cat "$1")" == "$2" ]] || fail "$1 holds '$(cat "$1")', expected '$2'"
    fi
}

expect_no_file() {
    [[ ! -e "$1" ]] || fail "file should not exist: $1"
}

# A listing of every file under a folder with its size, time and checksum, to prove that
# nothing under it was touched.
# Wine's own folder is left out: Wine writes there as it likes.
tree_state() {
    (cd "$1" && find . -path ./windows -prune -o -printf '%y %p %s %T@\n' | LC_ALL=C sort &&
        find . -path ./windows -prune -o -type f -print0 | LC_ALL=C sort -z | xargs -0r md5sum)
}

remember_tree() {
    tree_state "$1" >"$E2E_DIR/tree-$2.before"
}

expect_tree_unchanged() {
    tree_state "$1" >"$E2E_DIR/tree-$2.after"
    diff "$E2E_DIR/tree-$2.before" "$E2E_DIR/tree-$2.after" || fail "files under $1 changed"
}

# After installs: nowhere in the prefix or /tmp a file named as a hostile member would be
# (NAME-PATTERN..., find's -name patterns), nor a part of ours, written since the stamp; and the
# files written on drive C since the stamp, outside Wine's own folders, are exactly EXPECTED
# ("./ut2004/Maps/A.ut2 ./ut2004/Textures/B.utx ", sorted, each followed by a blank).
# find's status is no verdict: inside the x86 emulation's chroot /tmp can hold the checkout
# itself, bound in, which find reports as a loop.
expect_written_only() {
    local expected="$1" names=(-name '*.tarnbrook-part') pattern
    shift
    for pattern in "$@"; do names+=(-o -name "$pattern"); done
    local evil
    # The scenarios' own folders are passed over: another one running beside this one makes
    # its hostile files there, and a checkout under /tmp holds them all.
    evil="$(find "$PREFIX" /tmp -xdev -path "$E2E_WORK" -prune -o \
        \( "${names[@]}" \) -newer "$E2E_DIR/stamp" -print 2>/dev/null || true)"
    [[ -z "$evil" ]] || fail "written outside the game folder or left behind: $evil"
    local written
    written="$(cd "$C" && find . \( -path ./windows -o -path ./users -o -path ./tarnbrook \) -prune -o \
        -type f -newer "$E2E_DIR/stamp" -print | LC_ALL=C sort | tr '\n' ' ')"
    [[ "$written" == "$expected" ]] || fail "files written on drive C: $written"
}

# An old time on the index proves later that it was not written again.
age_file() {
    touch -d '2004-03-16 12:00:00' "$1"
}

# The one program start every scenario uses.
APP='C:\tarnbrook\Quillfen.exe'

# Screenshots for people, in a Wine desktop, which draws frames, captions and menu bars. The
# driver runs the script on stdin beside the program; at each step it says "echo ready WORD"
# and then waits with "wait-lines 'C:\tarnbrook\next.txt' N" until desktop_shot lets it go on.
# Arguments given are the program's.
desktop_run() {
    DESKTOP_OUT="$C/tarnbrook/shot-driver.out"
    rm -f "$DESKTOP_OUT" "$C/tarnbrook/next.txt"
    cat >"$C/tarnbrook/shot-driver.txt"
    mkdir -p "$E2E_SHOTS"
    local size="${DESKTOP_SIZE:-1024x768}"
    "$WINE" explorer /desktop=shot,"$size" 'C:\tarnbrook\Quillfen.exe' "$@" >/dev/null 2>&1 &
    DESKTOP_PIDS=($!)
    "$WINE" explorer /desktop=shot,"$size" 'C:\tarnbrook\e2e_driver.exe' \
        -f 'C:\tarnbrook\shot-driver.txt' -o 'C:\tarnbrook\shot-driver.out' >/dev/null 2>&1 &
    DESKTOP_PIDS+=($!)
}

# desktop_shot WORD NAME: once the driver is ready at WORD, the screen goes to NAME.png.
desktop_shot() {
    local _
    for _ in $(seq 300); do
        grep -q "^ready $1" "$DESKTOP_OUT" 2>/dev/null && break
        grep -q '^FAIL' "$DESKTOP_OUT" 2>/dev/null && break
        sleep 0.1
    done
    grep -q "^ready $1" "$DESKTOP_OUT" 2>/dev/null || {
        tr -d '\r' <"$DESKTOP_OUT" 2>/dev/null
        fail "the driver did not reach '$1'"
    }
    settled_shot "$E2E_SHOTS/$2.png"
    echo next >>"$C/tarnbrook/next.txt"
}

# settled_shot PNG: the screen once it has stopped changing. A ready driver does not mean a
# painted screen: under the x86 emulation a report window is still drawing its rows then, and
# on a busy machine a new main window its controls. The picture is taken once two in a row, a
# third of a second apart, are the same; a screen that keeps changing is taken after some
# seconds.
settled_shot() {
    local now="$E2E_DIR/shot-now.ppm" before="$E2E_DIR/shot-before.ppm"
    local looks=1 still=""
    import -window root "ppm:$now"
    while ((looks < 16)); do
        mv "$now" "$before"
        sleep 0.3
        import -window root "ppm:$now"
        looks=$((looks + 1))
        cmp -s "$now" "$before" && still=1 && break
    done
    convert "ppm:$now" "$1"
    echo "screenshot $(basename "$1"): ${still:+still after }$looks looks"
    rm -f "$now" "$before"
}

# The desktop's driver has run its script to the end.
desktop_done() {
    local _
    for _ in $(seq 200); do
        grep -q '^driver: done' "$DESKTOP_OUT" 2>/dev/null && break
        sleep 0.1
    done
    tr -d '\r' <"$DESKTOP_OUT"
    grep -q '^driver: done' "$DESKTOP_OUT" || fail "the desktop's driver did not finish"
    # The desktop ends with its last window: a next desktop of the same name made before that
    # may hand its program to the one going away, which takes it along.
    local pid
    for pid in "${DESKTOP_PIDS[@]}"; do
        for _ in $(seq 200); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill "$pid" 2>/dev/null || true
    done
}
