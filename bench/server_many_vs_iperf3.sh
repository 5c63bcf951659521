#!/usr/bin/env bash
# N server tests at once against one Kavo_Server on 127.0.0.1, beside N separate iperf3
# client-server pairs (one process each, as the N helpers are; iperf3 -P runs all its streams
# on one thread, so it is not the peer). Each side's total is the bytes all its clients moved
# within their common data window (from the last client to start moving data to the first to
# finish), over that window; the per-client spread shows how evenly they shared it.
# Runs are long enough (100 packets; iperf3 10 s) that the common window spans seconds even
# when the clients share the machine unevenly or take a while to start.
#   bench/server_many_vs_iperf3.sh [build-dir] [clients] [packets] [packet-bytes] [block-bytes] [chunk-bytes] [iperf3-seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
clients=${2:-32}
packets=${3:-100}
size=${4:-10000000}
block=${5:-1000000}
chunk=${6:-524288}
seconds=${7:-10}
server_bin=$build/bundle/Kavo_Server
helper_bin=$build/bundle/Helpers/Kavo_Helper1
for f in "$server_bin" "$helper_bin"; do [ -x "$f" ] || { echo "missing $f (build first)"; exit 2; }; done
command -v iperf3 >/dev/null || { echo "iperf3 is not installed"; exit 2; }
ulimit -n 65536 2>/dev/null || true

work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

"$server_bin" --bind 127.0.0.1 --port 0 >"$work/server.log" &
pids+=($!)
for _ in $(seq 50); do grep -q listening "$work/server.log" && break; sleep 0.1; done
port=$(sed -n 's/.*listening on 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/server.log")
[ -n "$port" ] || { cat "$work/server.log"; echo "Kavo_Server did not start"; exit 1; }

echo "load before: $(cat /proc/loadavg)"
python3 - "$here/fake_main.py" "$helper_bin" "$port" "$clients" "$packets" "$size" "$block" "$chunk" \
  "$seconds" "$work" <<'PY'
import json, os, socket, statistics, subprocess, sys, time

fake_main, helper, port, n, packets, size, block, chunk, seconds, work = sys.argv[1:]
port, n, packets, size, seconds = int(port), int(n), int(packets), int(size), float(seconds)


def bytes_at(points, t):
    """Bytes moved by time t, on a time line of (time, cumulative bytes) points."""
    if t <= points[0][0]:
        return points[0][1]
    for (t0, b0), (t1, b1) in zip(points, points[1:]):
        if t <= t1:
            return b0 + (b1 - b0) * ((t - t0) / (t1 - t0) if t1 > t0 else 1.0)
    return points[-1][1]


def window(lines):
    """The common data window of time lines, and each line's bytes within it."""
    start = max(p[0][0] for p in lines)
    end = min(p[-1][0] for p in lines)
    if end <= start:
        return start, end, None
    return start, end, [bytes_at(p, end) - bytes_at(p, start) for p in lines]


def spread(values, scale):
    v = sorted(x * scale for x in values)
    return "min %.2f  median %.2f  max %.2f" % (v[0], statistics.median(v), v[-1])


def report(name, start, end, each, first, last):
    if each is None:
        print("%s: the clients had no common data window (last began %.2f s after the first, first "
              "ended %.2f s after it)" % (name, start - first, end - first))
        return None
    span = end - start
    total = sum(each) * 8 / span / 1e9
    print("%s: %d clients, common window %.2f s, %.3f GB moved in it, %.2f Gbit/s in total"
          % (name, len(each), span, sum(each) / 1e9, total))
    print("  time line (s after the first client began): last began %.2f, first ended %.2f, last ended %.2f"
          % (start - first, end - first, last - first))
    print("  per client in the window (Gbit/s): %s" % spread(each, 8 / span / 1e9))
    return total


# Helpers: N fake main programs, each with its own helper; the tests start once all helpers are up.
procs = []
go = os.path.join(work, "go")
for i in range(n):
    out = open(os.path.join(work, "helper%d.json" % i), "w")
    procs.append(subprocess.Popen(
        ["python3", fake_main, "--helper", helper, "--server", "127.0.0.1", "--port", str(port),
         "--packets", str(packets), "--size", str(size), "--block", block, "--chunk", chunk,
         "--ready-file", os.path.join(work, "ready%d" % i), "--go-file", go],
        stdout=out))
while not all(os.path.exists(os.path.join(work, "ready%d" % i)) or procs[i].poll() is not None
              for i in range(n)):
    time.sleep(0.05)
open(go, "w").close()
for p in procs:
    p.wait()
runs = [json.load(open(os.path.join(work, "helper%d.json" % i))) for i in range(n)]
load_h = open("/proc/loadavg").read().split()[0]
failed = [i for i, r in enumerate(runs) if r["errors"] or not r["progress"] or r["transfer_start"] is None]
if failed:
    print("helper runs with errors: %s" % ", ".join("%d %s" % (i, runs[i]["errors"]) for i in failed))
    sys.exit(1)
total_bytes = packets * size
lines = []
for r in runs:
    done = {"w": 0, "r": 0}
    points = [(r["transfer_start"], 0)]
    for t, kind, pct in r["progress"]:
        done[kind] = pct
        points.append((t, (done["w"] + done["r"]) / 100 * total_bytes))
    lines.append(points)
h_start, h_end, h_each = window(lines)
print("server tests: %d packets of %d bytes written and read each, block %s, chunk %s (load %s)"
      % (packets, size, block, chunk, load_h))
h_total = report("  Kavo_Helper1 x %d, one Kavo_Server" % n, h_start, h_end, h_each,
                 min(p[0][0] for p in lines), max(p[-1][0] for p in lines))
starts = [r["parameters_sent"] for r in runs]
print("  tests started within %.2f s of each other" % (max(starts) - min(starts)))
reads = [r["read_mbps"] / 1e3 for r in runs]
writes = [r["write_mbps"] / 1e3 for r in runs]
print("  reported per client (Gbit/s): write %s" % spread(writes, 1))
print("                                read  %s" % spread(reads, 1))
if h_total is not None:
    print("  highest reported read %.2f Gbit/s %s the %.2f Gbit/s moved in total"
          % (max(reads), "is above" if max(reads) > h_total else "is within", h_total))

# iperf3: N servers, then N clients at once; each client's time line ends when it exits.
def free_port():
    """A port no one listens on or uses now (the system's choice), for an iperf3 server."""
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    p = s.getsockname()[1]
    s.close()
    return p


def listening():
    """Ports listening on 127.0.0.1, from the system's table (no connection: a one-off iperf3
    server would take a probe for its client)."""
    ports = set()
    for row in open("/proc/net/tcp").read().splitlines()[1:]:
        local, state = row.split()[1], row.split()[3]
        if state == "0A" and local.startswith("0100007F:"):
            ports.add(int(local.split(":")[1], 16))
    return ports


def start_server(p):
    return subprocess.Popen(["iperf3", "-s", "-1", "-B", "127.0.0.1", "-p", str(p)],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


# On a busy machine many servers take more than a moment to listen, and a fixed range of
# ports may meet one in use: a server that could not listen starts again on another port.
ports = [free_port() for i in range(n)]
servers = [start_server(p) for p in ports]
deadline = time.monotonic() + 30
while time.monotonic() < deadline:
    up = listening()
    if all(p in up for p in ports):
        break
    for i, s in enumerate(servers):
        if s.poll() is not None:
            ports[i] = free_port()
            servers[i] = start_server(ports[i])
    time.sleep(0.1)
clients = []
for i in range(n):
    out = open(os.path.join(work, "iperf%d.json" % i), "w")
    clients.append(subprocess.Popen(
        ["iperf3", "-c", "127.0.0.1", "-p", str(ports[i]), "-t", str(seconds), "-i", "0.2", "-J"],
        stdout=out, stderr=subprocess.DEVNULL))
ends = [None] * n
while any(e is None for e in ends):
    for i, c in enumerate(clients):
        if ends[i] is None and c.poll() is not None:
            ends[i] = time.monotonic()
    time.sleep(0.005)
load_i = open("/proc/loadavg").read().split()[0]
for s in servers:
    try:
        s.wait(timeout=10)
    except subprocess.TimeoutExpired:
        s.kill()
lines = []
for i in range(n):
    j = json.load(open(os.path.join(work, "iperf%d.json" % i)))
    if "error" in j:
        print("iperf3 client %d: %s" % (i, j["error"]))
        sys.exit(1)
    intervals = [iv["sum"] for iv in j["intervals"]]
    begin = ends[i] - intervals[-1]["end"]
    points, moved = [(begin, 0)], 0
    for iv in intervals:
        moved += iv["bytes"]
        points.append((begin + iv["end"], moved))
    lines.append(points)
i_start, i_end, i_each = window(lines)
print("iperf3: %d separate client-server pairs, %g s each (load %s)" % (n, seconds, load_i))
i_total = report("  iperf3 x %d" % n, i_start, i_end, i_each,
                 min(p[0][0] for p in lines), max(p[-1][0] for p in lines))
if h_total and i_total:
    print("ratio Kavo_Helper1 / iperf3 in total: %.3f" % (h_total / i_total))
PY
echo "load after: $(cat /proc/loadavg)"
