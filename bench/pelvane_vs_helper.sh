#!/usr/bin/env bash
# The same folder test run through Pelvane's window (offscreen) and through the helper alone
# (kavo_fake_main playing the main program's part), in one run, to show that the window does
# not slow the measurement. Cache off both ways; the two take turns, ROUNDS times, in
# alternating order, for each size.
#   [ROUNDS=10] bench/pelvane_vs_helper.sh [FOLDER] ["PACKETS:BYTES ..."]
# Needs a build (scripts/build.sh or cmake --build build); builds the Pelvane driver itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/var/tmp}
cases=${2:-"100:1000000 1000:100000"}
rounds=${ROUNDS:-10}
block=1000000
chunk=65536
helpers=$root/build/bundle/Helpers
driver=$root/build/tests/helper/kavo_fake_main
pelvane=$root/build/bench/pelvane_bench_driver
cmake --build "$root/build" --target pelvane_bench_driver kavo_fake_main Kavo_Helper1 >/dev/null
for f in "$helpers/Kavo_Helper1" "$driver" "$pelvane"; do
  [ -x "$f" ] || { echo "missing $f (build first)"; exit 2; }
done

work=$(mktemp -d "$folder/pelvane-bench.XXXXXX")
home=$(mktemp -d)
trap 'rm -rf "$work" "$home"' EXIT
# A fresh home: no stored settings, and both programs find the channels in one private folder.
. "$root/bench/fresh_home.sh"
fresh_home "$home"

run_helper() { # packets bytes
  "$driver" "$helpers/Kavo_Helper1" "$work/Kavo_101.dat" "$1" "$2" "$2" "$block" "$chunk" \
    True False False True 1 >"$work/out.txt"
  grep -q '^status Finished...' "$work/out.txt" || { cat "$work/out.txt"; echo "helper test failed"; exit 1; }
  grep -E '^(write|read) ' "$work/out.txt" | sed 's/^/helper /'
}
run_pelvane() { # packets bytes
  "$pelvane" "$helpers" "$work" "$1" "$2" "$block" "$chunk" >"$work/out.txt" 2>"$work/err.txt" \
    || { cat "$work/out.txt" "$work/err.txt"; echo "Pelvane test failed"; exit 1; }
  # Same test-file mode as the helper run (1, overwrite) and the cache off both ways.
  grep -q '^overwrite 1 cache_write 0 cache_read 0$' "$work/out.txt" \
    || { cat "$work/out.txt"; echo "Pelvane ran with other settings"; exit 1; }
  grep -E '^(write|read) ' "$work/out.txt" | sed 's/^/pelvane /'
}

echo "folder $folder ($(stat -f -c %T "$folder")); $rounds alternating rounds per case; block $block, chunk $chunk; cache off"
printf '%-12s %-6s %-24s %10s %10s %9s\n' case phase figure helper pelvane "vs helper"
for c in $cases; do
  packets=${c%%:*}
  bytes=${c##*:}
  : >"$work/all.txt"
  for r in $(seq 1 "$rounds"); do
    if (( r % 2 )); then
      { run_helper "$packets" "$bytes"; run_pelvane "$packets" "$bytes"; } | sed "s/^/$r /" >>"$work/all.txt"
    else
      { run_pelvane "$packets" "$bytes"; run_helper "$packets" "$bytes"; } | sed "s/^/$r /" >>"$work/all.txt"
    fi
  done
  # Lines: round who phase packets N avg_MBps A total_MBps T bytes B seconds S
  python3 - "${packets}x${bytes}" "$work/all.txt" <<'PY'
import statistics, sys
name, path = sys.argv[1], sys.argv[2]
rows = [l.split() for l in open(path) if l.strip()]
def pct(p, h): return "%+.1f%%" % ((p / h - 1) * 100)
for phase in ("write", "read"):
    agg, per = {}, {}
    for r in rows:
        rnd, who, ph = r[0], r[1], r[2]
        if ph != phase: continue
        n, avg, b, s = int(r[4]), float(r[6]), float(r[10]), float(r[12])
        a = agg.setdefault(who, [0.0, 0.0, 0.0, 0])
        a[0] += b; a[1] += s; a[2] += avg * n; a[3] += n
        per.setdefault(rnd, {})[who] = b / s / 1e6
    if "helper" not in agg or "pelvane" not in agg: continue
    h, p = agg["helper"], agg["pelvane"]
    ht, pt, hm, pm = h[0] / h[1] / 1e6, p[0] / p[1] / 1e6, h[2] / h[3], p[2] / p[3]
    fmt = "%-12s %-6s %-24s %10.1f %10.1f %9s"
    print(fmt % (name, phase, "MB/s bytes/time, all", ht, pt, pct(pt, ht)))
    print(fmt % (name, phase, "MB/s mean per packet", hm, pm, pct(pm, hm)))
    ratios = [v["pelvane"] / v["helper"] for v in per.values() if len(v) == 2]
    med = statistics.median(ratios)
    hmed = statistics.median(v["helper"] for v in per.values())
    pmed = statistics.median(v["pelvane"] for v in per.values())
    print(fmt % (name, phase, "MB/s median of rounds", hmed, pmed, pct(pmed, hmed)))
    print("%-12s %-6s %-24s %s  (median %+.1f%%)" % (name, phase, "per round pelvane/helper",
          " ".join("%+.0f%%" % ((x - 1) * 100) for x in ratios), (med - 1) * 100))
PY
done
