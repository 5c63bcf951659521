#!/usr/bin/env bash
# Folder test of Kavo_Helper1 on a real network share, beside fio and iperf3 on the same link,
# in one run. sshd runs in one network namespace; sshfs mounts its folder from another; the
# two are joined through a third namespace that holds the wire: two veth pairs, each shaped
# with tbf on the way out, and a fixed delay each way (bench/delay_wire.py). The share is
# mounted twice, as sshfs mounts it by default (page cache) and with -o direct_io (no page
# cache: every read call goes over the wire). On each mount the helper's test (driven by
# kavo_fake_main, the cache off both ways, so every write ends with fdatasync and the cache
# is dropped before every read) and fio with the same call sizes (writes of CHUNK bytes,
# whole-block reads of BLOCK bytes) take turns, ROUNDS times. The server's folder lives in
# /dev/shm, so the link is the only narrow part. Prints the speeds and their ratios to fio
# and to the link. Needs root; installs what it lacks (openssh-server, sshfs, fio, iperf3)
# without starting any service; leaves no namespace, mount or process behind.
#   [ROUNDS=3] [RATE=100mbit] [DELAY_MS=5] bench/folder_share.sh [PACKETS] [PACKET_BYTES] [BLOCK_BYTES] [CHUNK_BYTES]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
packets=${1:-12}
size=${2:-8000000}
block=${3:-1000000}
chunk=${4:-65536}
rounds=${ROUNDS:-3}
rate=${RATE:-100mbit}
delay_ms=${DELAY_MS:-5}
helper=$root/build/bundle/Helpers/Kavo_Helper1
driver=$root/build/tests/helper/kavo_fake_main
for f in "$helper" "$driver"; do [ -x "$f" ] || { echo "missing $f (build first)"; exit 2; }; done
[ "$(id -u)" -eq 0 ] || { echo "needs root (network namespaces, mounts)"; exit 2; }
(( packets >= rounds && rounds >= 1 )) || { echo "PACKETS must be at least ROUNDS"; exit 2; }

# What the benchmark needs, installed only when missing. No package may start a service on
# this machine while it installs.
want=(openssh-server openssh-client sshfs fuse3 fio iperf3 iproute2 iputils-ping util-linux python3)
missing=()
for p in "${want[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  guard=
  if [ ! -e /usr/sbin/policy-rc.d ]; then
    printf '#!/bin/sh\nexit 101\n' >/usr/sbin/policy-rc.d
    chmod 755 /usr/sbin/policy-rc.d
    guard=1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  [ -z "$guard" ] || rm -f /usr/sbin/policy-rc.d
fi

tag=pvf$$
cli=${tag}c wire=${tag}w srv=${tag}s
addr_s=10.213.9.1 addr_c=10.213.9.2
work=$(mktemp -d)
export_dir=$(mktemp -d /dev/shm/pelvane-share.XXXXXX) # the server's folder, in memory
mnt=$work/mnt
runtime=$work/runtime
mkdir -p "$mnt" "$runtime"
chmod 700 "$runtime"
pids=()
made_privsep=
cleanup() {
  set +e
  if mountpoint -q "$mnt"; then fusermount3 -u "$mnt" 2>/dev/null || umount -l "$mnt"; fi
  # Everything this run started: its own children and whatever runs in its namespaces.
  local all=("${pids[@]}")
  for ns in "$srv" "$wire" "$cli"; do all+=($(ip netns pids "$ns" 2>/dev/null)); done
  ((${#all[@]})) && kill "${all[@]}" 2>/dev/null
  for _ in $(seq 1 20); do
    local alive=0
    for pid in "${all[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    ((alive)) || break
    sleep 0.1
  done
  ((${#all[@]})) && kill -KILL "${all[@]}" 2>/dev/null
  wait 2>/dev/null
  for ns in "$srv" "$wire" "$cli"; do ip netns del "$ns" 2>/dev/null; done
  [ -z "$made_privsep" ] || rmdir /run/sshd 2>/dev/null
  rm -rf "$work" "$export_dir"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The link: client [c0]--[w0] wire [w1]--[s0] server.
ip netns add "$cli"
ip netns add "$wire"
ip netns add "$srv"
ip link add "${tag}c0" netns "$cli" type veth peer name "${tag}w0" netns "$wire"
ip link add "${tag}s0" netns "$srv" type veth peer name "${tag}w1" netns "$wire"
ip -n "$cli" addr add "$addr_c/24" dev "${tag}c0"
ip -n "$srv" addr add "$addr_s/24" dev "${tag}s0"
for ns in "$cli" "$wire" "$srv"; do ip -n "$ns" link set lo up; done
ip -n "$cli" link set "${tag}c0" up
ip -n "$srv" link set "${tag}s0" up
ip -n "$wire" link set "${tag}w0" up promisc on
ip -n "$wire" link set "${tag}w1" up promisc on
# A small bucket, so that idle gaps do not let bursts out above the rate. The delay is held
# by a wire in user space, which also works on kernels built without netem.
for dev in "${tag}w0" "${tag}w1"; do
  ip netns exec "$wire" tc qdisc add dev "$dev" root tbf rate "$rate" burst 32kb latency 20ms
done
ip netns exec "$wire" python3 "$root/bench/delay_wire.py" "${tag}w0" "${tag}w1" "$delay_ms" &
pids+=($!)

# sshd in the server's namespace, with keys made for this run only.
ssh-keygen -q -t ed25519 -N '' -f "$work/host_key"
ssh-keygen -q -t ed25519 -N '' -f "$work/client_key"
cp "$work/client_key.pub" "$work/authorized_keys"
cat >"$work/sshd_config" <<EOF
ListenAddress $addr_s
Port 22
HostKey $work/host_key
PidFile $work/sshd.pid
AuthorizedKeysFile $work/authorized_keys
PermitRootLogin prohibit-password
PasswordAuthentication no
KbdInteractiveAuthentication no
UsePAM no
StrictModes no
Subsystem sftp internal-sftp
EOF
if [ ! -d /run/sshd ]; then mkdir -m 755 /run/sshd; made_privsep=1; fi
ip netns exec "$srv" /usr/sbin/sshd -D -e -f "$work/sshd_config" 2>"$work/sshd.log" &
pids+=($!)
ip netns exec "$srv" iperf3 -s -B "$addr_s" -p 5201 >/dev/null 2>&1 &
pids+=($!)
sleep 0.5

# sshfs runs in the client's network namespace only: its mount stays in this mount
# namespace, where the helper and fio see it.
mount_share() {
  nsenter --net="/run/netns/$cli" sshfs -f "root@$addr_s:$export_dir" "$mnt" \
    -o "IdentityFile=$work/client_key,StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes,LogLevel=ERROR$1" \
    2>>"$work/sshfs.log" &
  pids+=($!)
  for _ in $(seq 1 100); do mountpoint -q "$mnt" && return 0; sleep 0.1; done
  cat "$work/sshfs.log" "$work/sshd.log"
  echo "the share did not mount"
  exit 1
}
unmount_share() {
  fusermount3 -u "$mnt"
  for _ in $(seq 1 50); do mountpoint -q "$mnt" || return 0; sleep 0.1; done
}

per=$(( packets / rounds ))
ios=$(( size / chunk ))
fio_json() { # NAME BS RW SIZE LOOPS [more]: bytes and seconds of one fio pass on the share
  local name=$1 bs=$2 rw=$3 total=$4 loops=$5
  shift 5
  timeout 900 fio --name="$name" --filename="$mnt/fio.dat" --bs="$bs" --rw="$rw" --size="$total" \
    --loops="$loops" --ioengine=psync --output-format=json "$@" >"$work/fio.json"
  python3 -c 'import json,sys
j=json.load(open(sys.argv[1]))["jobs"][0][sys.argv[2]]; print(j["io_bytes"], j["runtime"]/1000.0)' \
    "$work/fio.json" "$rw"
}
run_mount() { # LABEL SSHFS_OPTIONS
  local label=$1
  mount_share "$2"
  for r in $(seq 1 "$rounds"); do
    XDG_RUNTIME_DIR=$runtime timeout 900 "$driver" "$helper" "$mnt/Kavo_101.dat" "$per" "$size" "$size" \
      "$block" "$chunk" True False False True 1 >"$work/helper.txt"
    grep -q '^status Finished...' "$work/helper.txt" || { cat "$work/helper.txt"; echo "helper test failed"; exit 1; }
    awk -v m="$label" '$1=="write"||$1=="read"{print m, "helper", $1, $9, $11}' "$work/helper.txt" >>"$work/all.txt"
    # fio: the round's packets back to back in CHUNK-byte writes, fdatasync after each
    # packet; then the same bytes read back in whole blocks, in one pass after the cache
    # was dropped (one open, so no open or close is timed, where the helper times a close
    # per packet).
    echo "$label fio write $(fio_json w "$chunk" write $(( size * per )) 1 --fdatasync="$ios" --end_fsync=1)" >>"$work/all.txt"
    echo "$label fio read $(fio_json r "$block" read $(( size * per )) 1 --invalidate=1)" >>"$work/all.txt"
  done
  # What reading in CHUNK-byte calls costs on this mount, for comparison.
  echo "$label chunkcalls read $(fio_json c "$chunk" read "$size" 1 --invalidate=1)" >>"$work/all.txt"
  rm -f "$mnt/fio.dat"
  unmount_share
}

: >"$work/all.txt"
run_mount default ""
run_mount direct_io ",direct_io"

# The link itself, both ways, and its round trip.
rtt=$(ip netns exec "$cli" ping -c 5 -i 0.2 -q "$addr_s" | awk -F'/' '/^rtt/{print $5}')
ip netns exec "$cli" timeout 60 iperf3 -c "$addr_s" -p 5201 -t 10 -J >"$work/fwd.json"
ip netns exec "$cli" timeout 60 iperf3 -c "$addr_s" -p 5201 -t 10 -R -J >"$work/rev.json"

python3 - "$work" "$rate" "$delay_ms" "$rtt" "$packets" "$size" "$block" "$chunk" "$rounds" <<'PY'
import json, sys
w, rate, delay, rtt, packets, size, block, chunk, rounds = sys.argv[1:]
fwd = json.load(open(w + "/fwd.json"))["end"]["sum_received"]["bits_per_second"] / 1e6
rev = json.load(open(w + "/rev.json"))["end"]["sum_received"]["bits_per_second"] / 1e6
tot = {}
for line in open(w + "/all.txt"):
    m, who, kind, b, s = line.split()
    t = tot.setdefault((m, who, kind), [0.0, 0.0])
    t[0] += float(b)
    t[1] += float(s)
mbit = lambda k: tot[k][0] * 8 / tot[k][1] / 1e6
link = {"write": fwd, "read": rev}
g = lambda n: "{:,}".format(int(n))
print("sshfs share over a veth link: tbf %s and %s ms delay each way, ping %s ms" % (rate, delay, rtt))
print("%s packets of %s bytes in %s rounds, block %s, chunk %s, cache off" % (packets, g(size), rounds, g(block), g(chunk)))
print("link (iperf3, 10 s): client to server %.1f Mbit/s, server to client %.1f Mbit/s" % (fwd, rev))
print()
print("%-10s %-6s %12s %12s %11s %12s" % ("mount", "", "helper", "fio", "helper/fio", "helper/link"))
verdict = []
for m in ("default", "direct_io"):
    for kind in ("write", "read"):
        h, f = mbit((m, "helper", kind)), mbit((m, "fio", kind))
        print("%-10s %-6s %7.1f Mbit %7.1f Mbit %+10.1f%% %11.1f%%" % (m, kind, h, f, (h / f - 1) * 100, h / link[kind] * 100))
        if kind == "read":
            verdict.append((m, h, f))
print()
print("fio in calls of %s bytes (what a read per chunk costs): default %.1f Mbit, direct_io %.1f Mbit" % (
    g(chunk), mbit(("default", "chunkcalls", "read")), mbit(("direct_io", "chunkcalls", "read"))))
m, h, f = verdict[1]
print("aim, direct_io read within 5 %% of fio: %s (%+.1f %%)" % ("met" if abs(h / f - 1) <= 0.05 else "NOT met", (h / f - 1) * 100))
above = [m for m, h, f in verdict if h > rev]
print("reads above the link's rate: %s" % (", ".join(above) if above else "none"))
PY
