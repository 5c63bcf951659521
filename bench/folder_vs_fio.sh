#!/usr/bin/env bash
# Folder test of Kavo_Helper1 against fio on one folder, in one run, with the same sizes and
# the same calls (writes in chunk-size calls, reads in block-size calls). The helper runs with
# the cache off both ways (every packet's write ends with fdatasync, and the file's cache is
# dropped after the write and before every read). fio runs twice: with direct I/O, which
# bypasses the cache, and buffered with the helper's own cache handling (fdatasync after each
# packet's writes, the cache dropped when a read pass starts); both end each packet's writes
# with fdatasync. Direct I/O needs sizes in whole 4096-byte blocks; it has no read-ahead, so
# on a device that gains from it the buffered run is the closer peer.
#   [ROUNDS=10] [OVERWRITE=1] bench/folder_vs_fio.sh [FOLDER] [PACKETS] [PACKET_BYTES] [BLOCK_BYTES] [CHUNK_BYTES]
# Needs a build (scripts/build.sh) and fio.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${1:-/var/tmp}
packets=${2:-100}
size=${3:-8388608}
block=${4:-1048576}
chunk=${5:-65536}
for v in "$size" "$block" "$chunk"; do
  (( v % 4096 == 0 )) || { echo "sizes must be multiples of 4096 for fio's direct I/O: $v"; exit 2; }
done
helper=$root/build/bundle/Helpers/Kavo_Helper1
driver=$root/build/tests/helper/kavo_fake_main
for f in "$helper" "$driver" /usr/bin/time; do
  [ -x "$f" ] || { echo "missing $f (build first)"; exit 2; }
done
command -v fio >/dev/null || { echo "fio is not installed"; exit 2; }

work=$(mktemp -d "$folder/pelvane-bench.XXXXXX")
runtime=$(mktemp -d)
chmod 700 "$runtime"
trap 'rm -rf "$work" "$runtime"' EXIT
export XDG_RUNTIME_DIR=$runtime

echo "folder $folder; ${ROUNDS:-10} alternating rounds; ($(stat -f -c %T "$folder")), $packets packets of $size bytes, block $block, chunk $chunk, cache off"
echo "load before: $(cat /proc/loadavg)"

# The disk of a shared machine drifts, so the two take turns: ROUNDS rounds, each with the
# helper's test of PACKETS/ROUNDS packets, then fio's write and read passes of the same count.
rounds=${ROUNDS:-10}
per=$(( packets / rounds ))
ios=$(( size / chunk ))
common=(--name=pass --filename="$work/fio.dat" --bs="$chunk" --ioengine=psync --output-format=json)
: >"$work/helper_all.txt"; : >"$work/fio_direct.txt"; : >"$work/fio_buffered.txt"
for r in $(seq 1 "$rounds"); do
  # helper: the driver starts it and plays the main program's part
  /usr/bin/time -v -o "$work/time$r.txt" "$driver" "$helper" "$work/Kavo_101.dat" "$per" "$size" "$size" \
    "$block" "$chunk" True False False True "${OVERWRITE:-1}" >"$work/helper.txt"
  grep -q '^status Finished...' "$work/helper.txt" || { cat "$work/helper.txt"; echo "helper test failed"; exit 1; }
  cat "$work/helper.txt" >>"$work/helper_all.txt"
  awk -F': ' '/Maximum resident set size/{print "time_peak_kb", $2}' "$work/time$r.txt" >>"$work/helper_all.txt"
  # fio writes the round's packets back to back, fdatasync after each packet's last write
  # (one job, so no reopening between packets is timed; its run time, in milliseconds, spans
  # them all); it reads them as passes over one packet-sized file, in whole-block calls as the
  # helper reads, one fio run per pass. A pass takes a few milliseconds, too short for fio's
  # run time in whole milliseconds: its time is the sum of its read calls' times (mean
  # latency in nanoseconds times the calls).
  for mode in direct buffered; do
    how=(--direct=1)
    [ "$mode" = buffered ] && how=(--invalidate=1)
    fio "${common[@]}" "${how[@]}" --size=$(( size * per )) --rw=write --fdatasync="$ios" --end_fsync=1 \
      >"$work/fio_w.json"
    python3 -c 'import json,sys
j=json.load(open(sys.argv[1]))["jobs"][0]["write"]; print("write", j["io_bytes"], j["runtime"]/1000.0)' \
      "$work/fio_w.json" >>"$work/fio_$mode.txt"
    for p in $(seq 1 "$per"); do
      fio "${common[@]}" "${how[@]}" --bs="$block" --size="$size" --rw=read >"$work/fio_r.json"
      python3 -c 'import json,sys
j=json.load(open(sys.argv[1]))["jobs"][0]["read"]
print("read", j["io_bytes"], j["lat_ns"]["mean"] * j["total_ios"] / 1e9)' \
        "$work/fio_r.json" >>"$work/fio_$mode.txt"
    done
  done
done

# Helper: bytes over seconds summed over every packet, and the mean of the packets' speeds.
read -r h_write h_write_avg h_read h_read_avg h_peak t_peak < <(awk '
  $1=="write"{wb+=$9; ws+=$11; wp+=$3; wm+=$5*$3} $1=="read"{rb+=$9; rs+=$11; rp+=$3; rm+=$5*$3}
  $1=="helper_peak_kb" && $2>hp{hp=$2} $1=="time_peak_kb" && $2>tp{tp=$2}
  END{printf "%.1f %.1f %.1f %.1f %d %d\n", wb/ws/1e6, wm/wp, rb/rs/1e6, rm/rp, hp, tp}' "$work/helper_all.txt")
fio_speeds() { awk '$1=="write"{wb+=$2; wt+=$3} $1=="read"{rb+=$2; rt+=$3}
  END{printf "%.1f %.1f\n", wb/wt/1e6, rb/rt/1e6}' "$1"; }
read -r f_write f_read < <(fio_speeds "$work/fio_direct.txt")
read -r b_write b_read < <(fio_speeds "$work/fio_buffered.txt")

ratio() { python3 -c 'import sys; print("%.3f" % (float(sys.argv[1]) / float(sys.argv[2])))' "$1" "$2"; }
printf '%-28s %10s %10s\n' "" "write MB/s" "read MB/s"
printf '%-28s %10s %10s\n' "helper (bytes/time, all)" "$h_write" "$h_read"
printf '%-28s %10s %10s\n' "helper (mean per packet)" "$h_write_avg" "$h_read_avg"
printf '%-28s %10s %10s\n' "fio, direct I/O" "$f_write" "$f_read"
printf '%-28s %10s %10s\n' "fio, buffered" "$b_write" "$b_read"
printf '%-28s %10s %10s\n' "helper / fio direct I/O" "$(ratio "$h_write" "$f_write")" "$(ratio "$h_read" "$f_read")"
printf '%-28s %10s %10s\n' "helper / fio buffered" "$(ratio "$h_write" "$b_write")" "$(ratio "$h_read" "$b_read")"
echo "helper peak memory: ${h_peak} kB (VmHWM); /usr/bin/time -v max RSS of driver+helper: ${t_peak} kB"
echo "load after: $(cat /proc/loadavg)"
