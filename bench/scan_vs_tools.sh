#!/usr/bin/env bash
# Time of a /24 scan inside a test network of its own (tests/fixtures/scan_netns.sh: three test
# hosts, one ignoring ping, two absent addresses): the window's scan page against `nmap -sn` and
# `arp-scan` on the same namespace, ROUNDS times each, and the processes each started.
# Everything runs with `ip netns exec` inside the namespace; nothing reaches the machine's own
# networks. Needs root, nmap and arp-scan. The helper starts no process of its own (its probes are
# a datagram, the neighbour table and name lookups in threads), so the page starts 127.
#   [ROUNDS=3] bench/scan_vs_tools.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${ROUNDS:-3}
cmake --build "$root/build" --target pelvane_bench_scan_page Kavo_Helper2 >/dev/null
page=$root/build/bench/pelvane_bench_scan_page
helpers=$root/build/bundle/Helpers
for tool in nmap arp-scan; do
  command -v "$tool" >/dev/null || { echo "missing $tool"; exit 2; }
done

net=pvbench$$
ns=$net-scan
home=$(mktemp -d)
trap '"$root/tests/fixtures/scan_netns.sh" down "$net"; rm -rf "$home"' EXIT
"$root/tests/fixtures/scan_netns.sh" up "$net"
. "$root/bench/fresh_home.sh"
fresh_home "$home"

inside() { ip netns exec "$ns" "$@"; }
flush() { inside ip neigh flush dev scan0; }
ms() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }
printf '%-10s %8s %8s %10s\n' tool ms hosts processes
for ((r = 1; r <= rounds; r++)); do
  flush
  read -r t started hosts < <(inside "$page" "$helpers")
  printf '%-10s %8s %8s %10s\n' pelvane "$t" "$hosts" "$((started + 1))"
  flush
  s=$(date +%s%N)
  hosts=$(inside nmap -sn -n 192.0.2.0/24 | grep -c 'Host is up' || true)
  printf '%-10s %8s %8s %10s\n' nmap "$(ms "$s")" "$hosts" 1
  flush
  s=$(date +%s%N)
  hosts=$(inside arp-scan -q -x -I scan0 192.0.2.0/24 | wc -l)
  printf '%-10s %8s %8s %10s\n' arp-scan "$(ms "$s")" "$hosts" 1
done
echo "pelvane hosts: rows of the list (names included, the absent named address too);"
echo "nmap counts its own address as up; processes: the program and the helpers it started."
