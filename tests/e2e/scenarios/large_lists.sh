#!/usr/bin/env bash
# 10,000, 50,000 and 100,000 entries opened under Wine: the load time per row is printed for
# each, so that they can be compared (no assertion on time: the machine is shared). The rows
# must all be there, in file order.
source "$(dirname "$0")/../lib/e2e.sh"
e2e_begin large_lists 280

make_game Maps
write_index "$GAME/Cache/cache.ini" '[Cache]'
for n in 1 10000 50000 100000; do
    mkdir -p "$C/big$n/Cache"
    awk -v n=$n 'BEGIN { printf "[Cache]\r\n"; for (i = 0; i < n; i++)
        printf "%08X-0000-0000-0000-%012d=DM-Row%06d.ut2\r\n", i, i, i }' \
        >"$C/big$n/Cache/cache.ini"
done
drive large <<DRIVE
launch '$APP'
wait-window
timeout 240000
open-file 'c:\big1\Cache\cache.ini'
wait-count 1
timer-print load-1 1
open-file 'c:\big10000\Cache\cache.ini'
wait-count 10000
timer-print load-10000 10000
expect-row 0 DM-Row000000.ut2
expect-row 9999 DM-Row009999.ut2
open-file 'c:\big50000\Cache\cache.ini'
wait-count 50000
timer-print load-50000 50000
expect-row 0 DM-Row000000.ut2
expect-row 25000 DM-Row025000.ut2
expect-row 49999 DM-Row049999.ut2
expect-no-box
expect-label 'c:\big50000\'
open-file 'c:\big100000\Cache\cache.ini'
wait-count 100000
timer-print load-100000 100000
expect-row 0 DM-Row000000.ut2
expect-row 99999 DM-Row099999.ut2
expect-no-box
expect-label 'c:\big100000\'
press 131
wait-exit
DRIVE
# What a load costs whatever its size (the window's own round trip) the one-row load
# measures, and the figure per row leaves it out.
tr -d '\r' <"$E2E_DIR/driver-large.log" | awk '/^timing/ { print; t[$3] = $6 }
    END { for (n in t) if (n > 1) printf "per row at %d rows: %.2f us (less the one-row load of %.3f s)\n",
          n, (t[n] - t[1]) * 1e6 / (n - 1), t[1] }' | sort
echo "PASS large_lists"
