#!/usr/bin/env bash
# Kavo_Server with many clients connected: its memory and threads with N idle clients (and a
# few that ask for data and never read it), a server test run beside them, and how long the
# server takes to drop them after its idle time-out.
# Usage: bench/server_clients.sh [build-dir] [clients] [idle-timeout-seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
clients=${2:-500}
idle=${3:-5}
server_bin=$build/bundle/Kavo_Server
helper_bin=$build/bundle/Helpers/Kavo_Helper1
for f in "$server_bin" "$helper_bin"; do [ -x "$f" ] || { echo "missing $f (build first)"; exit 2; }; done

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

"$server_bin" --bind 127.0.0.1 --port 0 --idle-timeout "$idle" >"$work/server.log" &
server_pid=$!
pids+=($server_pid)
for _ in $(seq 50); do grep -q "clients at once" "$work/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")

status() { awk -v k="$1" '$1 == k":" { print $2 }' "/proc/$server_pid/status"; }
base_rss=$(status VmRSS)

python3 "$here/fake_main.py" --helper "$helper_bin" --server 127.0.0.1 --port "$port" \
  --packets 20 --size 10000000 --block 1000000 --chunk 524288 >"$work/alone.json"

# The clients stay connected while the test runs and until the server drops them.
python3 - "$port" "$clients" "$work" <<'PY' &
import socket, sys, time
port, n, work = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
socks = []
for i in range(n):
    s = socket.create_connection(("127.0.0.1", port))
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    socks.append(s)
stalled = []
for i in range(5):
    s = socket.create_connection(("127.0.0.1", port))
    s.recv(200)
    s.sendall(b"<SEN4>500000000\r\n<OK>\r\n")
    stalled.append(s)
open(work + "/connected", "w").close()
time.sleep(3600)
PY
pids+=($!)
for _ in $(seq 300); do [ -e "$work/connected" ] && break; sleep 0.1; done
connected_at=$(date +%s.%N)
sleep 1
busy_rss=$(status VmRSS)
threads=$(status Threads)

python3 "$here/fake_main.py" --helper "$helper_bin" --server 127.0.0.1 --port "$port" \
  --packets 20 --size 10000000 --block 1000000 --chunk 524288 >"$work/busy.json"

want=$((clients + 5))
for _ in $(seq $((idle * 10 + 600))); do
  [ "$(grep -c "client dropped" "$work/server.log")" -ge "$want" ] && break
  sleep 0.1
done
dropped_at=$(date +%s.%N)
after_rss=$(status VmRSS)

python3 - "$work" "$clients" "$idle" "$base_rss" "$busy_rss" "$after_rss" "$threads" \
  "$connected_at" "$dropped_at" <<'PY'
import json, sys
w, n, idle = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
base, busy, after, threads = (int(x) for x in sys.argv[4:8])
t0, t1 = float(sys.argv[8]), float(sys.argv[9])
alone = json.load(open(w + "/alone.json"))
with_clients = json.load(open(w + "/busy.json"))
log = open(w + "/server.log").read()
print("Kavo_Server with %d idle clients and 5 that stopped reading, idle time-out %d s" % (n, idle))
print("  server RSS: %d KiB alone, %d KiB with the clients (%.1f KiB per client), %d KiB after"
      % (base, busy, (busy - base) / (n + 5), after))
print("  server threads with the clients: %d" % threads)
for name, h in (("alone", alone), ("beside the clients", with_clients)):
    print("  server test %-18s errors: %-6s write %8.1f Mbit/s  read %8.1f Mbit/s"
          % (name, h["errors"] or "none", h["write_mbps"], h["read_mbps"]))
print("  dropped: %d for nothing received, %d for reading nothing; all gone %.1f s after connecting"
      % (log.count("nothing received for"), log.count("read nothing for"), t1 - t0))
print("  refused: %d" % log.count("refused:"))
PY
