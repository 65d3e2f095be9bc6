#!/usr/bin/env bash
# Lines that are no entries survive every rewrite byte for byte, where they stand: a stray line
# before the first header, another section between two [Cache] headers, the second header. An index of 2,000 junk lines
# takes ten boxes and one that counts the rest, and then the window answers.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin kept_lines

make_game Maps System
for g in K1 K2; do cache_file $g; done
index="$GAME/Cache/cache.ini"
write_index "$index" '; saved by hand  ' '[Cache]' 'K1=DM-K.ut2' '[Servers]' \
    'Last=192.0.2.7:7777' '[Cache]' 'K2=Code.u'
backup='\nBackup your cache.ini before continuing'

echo "-- other sections and a stray line; Move To Folders on DM-K.ut2"
drive sections <<DRIVE
launch '$APP'
wait-window
wait-box
expect-box Quillfen "Unrecognized Line:\n; saved by hand$backup" ok ok
wait-box
expect-box Quillfen "Unrecognized Line:\nLast=192.0.2.7:7777$backup" ok ok
expect-no-box
expect-rows DM-K.ut2 Code.u
select 0
press 1001
expect-no-box
expect-rows Code.u
press 131
wait-exit
DRIVE
expect_file "$GAME/Maps/DM-K.ut2" 'package K1'
printf '; saved by hand  \r\n[Cache]\r\n[Servers]\r\nLast=192.0.2.7:7777\r\n[Cache]\r\nK2=Code.u\r\n' |
    cmp -s - "$index" || { od -c "$index"; fail "the kept lines did not come back"; }

echo "-- 2,000 junk lines: ten boxes, one count, then Delete From Cache with nothing selected"
{
    printf '[Cache]\r\nK2=Code.u\r\n[Junk]\r\n'
    for i in $(seq 0 1999); do printf 'junk line %d\r\n' "$i"; done
} >"$index"
cp "$index" "$E2E_DIR/junk.before"
{
    echo "launch '$APP'"
    echo "wait-window"
    for i in $(seq 0 9); do
        echo "wait-box"
        echo "expect-box Quillfen \"Unrecognized Line:\\njunk line $i$backup\" ok ok"
    done
    echo "wait-box"
    echo "expect-box Quillfen \"1990 more lines of the index could not be used either.\\nThey are kept in the index as they are; no box is shown for them.\" ok ok"
    echo "expect-no-box"
    echo "expect-rows Code.u"
    echo "press 1002"
    echo "expect-box 'Are you sure?' 'Really Delete From Cache?' ok ok,cancel"
    echo "expect-no-box"
    echo "expect-rows Code.u"
    echo "press 131"
    echo "wait-exit"
} | drive junk
cmp -s "$E2E_DIR/junk.before" "$index" || { head -c 300 "$index" | od -c; fail "junk lines lost"; }
echo "PASS kept_lines"
