#!/usr/bin/env bash
# Server test on loopback: 50 packets of 10,000,000 bytes against Kavo_Server on 127.0.0.1,
# once for each chunk size (512 KiB and 64 KiB unless CHUNKS says otherwise), beside
# single-stream iperf3 on the same loopback, in one run. Prints the ratios, and the helper's
# wall time (start to end) beside the time its transfers were timed.
# Usage: [CHUNKS="524288 65536"] bench/server_loopback.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
server_bin=$build/bundle/Kavo_Server
helper_bin=$build/bundle/Helpers/Kavo_Helper1
for f in "$server_bin" "$helper_bin"; do [ -x "$f" ] || { echo "missing $f (build first)"; exit 2; }; done
command -v iperf3 >/dev/null || { echo "iperf3 is not installed"; exit 2; }

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

"$server_bin" --bind 127.0.0.1 --port 0 >"$work/server.log" &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")

echo "load before: $(cat /proc/loadavg)"
chunks=${CHUNKS:-524288 65536}
for chunk in $chunks; do
  python3 "$here/fake_main.py" --helper "$helper_bin" --server 127.0.0.1 --port "$port" \
    --packets 50 --size 10000000 --block 1000000 --chunk "$chunk" >"$work/helper$chunk.json"
done

iperf_port=$((port + 1))
iperf3 -s -B 127.0.0.1 -p "$iperf_port" >/dev/null 2>&1 &
pids+=($!)
sleep 0.5
iperf3 -c 127.0.0.1 -p "$iperf_port" -t 5 -J >"$work/fwd.json"
iperf3 -c 127.0.0.1 -p "$iperf_port" -t 5 -R -J >"$work/rev.json"

python3 - "$work" $chunks <<'PY'
import json, sys
w = sys.argv[1]
fwd = json.load(open(w + "/fwd.json"))["end"]["sum_received"]["bits_per_second"] / 1e6
rev = json.load(open(w + "/rev.json"))["end"]["sum_received"]["bits_per_second"] / 1e6
for chunk in sys.argv[2:]:
    h = json.load(open(w + "/helper%s.json" % chunk))
    timed = sum(h["wTPP"]) + sum(h["rTPP"])
    wall = h["helper_end"] - h["helper_start"]
    print("loopback, 50 packets x 10,000,000 bytes, block 1,000,000, chunk %s" % format(int(chunk), ","))
    print("  errors: %s   round trip: %.6f s" % (h["errors"] or "none", h["ping"]))
    print("  helper write %10.1f Mbit/s   iperf3 %10.1f Mbit/s   ratio %.3f" % (h["write_mbps"], fwd, h["write_mbps"] / fwd))
    print("  helper read  %10.1f Mbit/s   iperf3 -R %7.1f Mbit/s   ratio %.3f" % (h["read_mbps"], rev, h["read_mbps"] / rev))
    print("  helper wall time %.2f s for %.2f s of timed transfer (%.2f x)" % (wall, timed, wall / timed if timed else 0))
PY
echo "load after: $(cat /proc/loadavg)"
