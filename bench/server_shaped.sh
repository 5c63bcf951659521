#!/usr/bin/env bash
# Server test over a shaped link: two network namespaces joined by a veth pair, each end
# shaped with tbf at 100 Mbit/s. Kavo_Server runs in one namespace, Kavo_Helper1 (driven by
# bench/fake_main.py) in the other; 20 packets of 2,000,000 bytes both ways, then iperf3
# both ways on the same link. Needs root.
# Usage: bench/server_shaped.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
server_bin=$build/bundle/Kavo_Server
helper_bin=$build/bundle/Helpers/Kavo_Helper1
for f in "$server_bin" "$helper_bin"; do [ -x "$f" ] || { echo "missing $f (build first)"; exit 2; }; done
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces)"; exit 2; }
command -v iperf3 >/dev/null || { echo "iperf3 is not installed"; exit 2; }

tag=pvb$$
srv=${tag}s cli=${tag}c
addr_s=10.213.7.1 addr_c=10.213.7.2
work=$(mktemp -d)
cleanup() {
  ip netns pids "$srv" 2>/dev/null | xargs -r kill 2>/dev/null || true
  ip netns del "$srv" 2>/dev/null || true
  ip netns del "$cli" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

ip netns add "$srv"
ip netns add "$cli"
ip link add "${tag}a" netns "$srv" type veth peer name "${tag}b" netns "$cli"
ip -n "$srv" addr add "$addr_s/24" dev "${tag}a"
ip -n "$cli" addr add "$addr_c/24" dev "${tag}b"
for ns in "$srv" "$cli"; do ip -n "$ns" link set lo up; done
ip -n "$srv" link set "${tag}a" up
ip -n "$cli" link set "${tag}b" up
# A small bucket: after each idle gap a full bucket goes out at line speed, which would
# flatter short request-response transfers against iperf3's steady stream.
ip netns exec "$cli" tc qdisc add dev "${tag}b" root tbf rate 100mbit burst 16kb latency 20ms
ip netns exec "$srv" tc qdisc add dev "${tag}a" root tbf rate 100mbit burst 16kb latency 20ms

ip netns exec "$srv" "$server_bin" --bind "$addr_s" --port 4456 >"$work/server.log" &
ip netns exec "$srv" iperf3 -s -B "$addr_s" -p 5201 >/dev/null 2>&1 &
sleep 0.5

python3 "$here/fake_main.py" --prefix "ip netns exec $cli" --helper "$helper_bin" \
  --server "$addr_s" --port 4456 --packets 20 --size 2000000 --block 1000000 --chunk 524288 \
  >"$work/helper.json"
ip netns exec "$cli" iperf3 -c "$addr_s" -p 5201 -t 10 -J >"$work/fwd.json"
ip netns exec "$cli" iperf3 -c "$addr_s" -p 5201 -t 10 -R -J >"$work/rev.json"

python3 - "$work" <<'PY'
import json, sys
w = sys.argv[1]
h = json.load(open(w + "/helper.json"))
fwd = json.load(open(w + "/fwd.json"))["end"]["sum_received"]["bits_per_second"] / 1e6
rev = json.load(open(w + "/rev.json"))["end"]["sum_received"]["bits_per_second"] / 1e6
print("shaped veth link (tbf 100mbit each way), 20 packets x 2,000,000 bytes, block 1,000,000")
print("  errors: %s   round trip: %.6f s" % (h["errors"] or "none", h["ping"]))
print("  helper write %8.2f Mbit/s   iperf3    %8.2f Mbit/s   difference %+.1f %%" % (h["write_mbps"], fwd, (h["write_mbps"] / fwd - 1) * 100))
print("  helper read  %8.2f Mbit/s   iperf3 -R %8.2f Mbit/s   difference %+.1f %%" % (h["read_mbps"], rev, (h["read_mbps"] / rev - 1) * 100))
PY
echo "  Kavo_Server: $(grep 'test finished' "$work/server.log" | head -1)"
