#!/usr/bin/env bash
# Builds the fuzz targets (clang++, libFuzzer, AddressSanitizer + UBSan) in build-fuzz/ and runs
# each for the given time, a few at once, one process each.
#
#   fuzz/run_all.sh [SECONDS-PER-TARGET [PARALLEL [TARGET ...]]]     (defaults: 600, 3, all)
#
# Working corpora, crash files and logs go to build-fuzz/fuzz/{work,artifacts,logs}/<target>/;
# the seeds in fuzz/corpus/<target>/ are only read. Ends with one line per target (time, runs,
# result) and exit status 1 when any target found a fault.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
parallel=${2:-3}
shift $(( $# > 2 ? 2 : $# )) || true
build=$root/build-fuzz
bash "$root/scripts/deps.sh" clang libclang-rt-14-dev
cxx=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14)}

# The compiler is chosen only when the folder is first configured: changing it later wipes the cache.
compiler=()
[ -f "$build/CMakeCache.txt" ] || compiler=(-DCMAKE_CXX_COMPILER="$cxx")
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${compiler[@]}" \
  -DPELVANE_FUZZ=ON -DPELVANE_BUILD_TESTS=OFF \
  $(command -v ccache >/dev/null && echo -DCMAKE_CXX_COMPILER_LAUNCHER=ccache) >/dev/null
cmake --build "$build" --target fuzz_all -j "$parallel"

if (( $# > 0 )); then
  targets=("$@")
else
  mapfile -t targets < <(cd "$build/fuzz" && ls fuzz_* | grep -v '\.' | sort)
fi

run_one() {
  local name=${1#fuzz_}
  local t=fuzz_$name # a target is named with or without its prefix
  local work=$build/fuzz/work/$name art=$build/fuzz/artifacts/$name log=$build/fuzz/logs/$name.log
  mkdir -p "$work" "$art" "$(dirname "$log")"
  local status=0
  # -timeout: one input running longer than this is a hang; -rss_limit_mb: a memory blow-up.
  "$build/fuzz/$t" "$work" "$root/fuzz/corpus/$name" -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=8192 -print_final_stats=1 -artifact_prefix="$art/" >"$log" 2>&1 || status=$?
  local runs time
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  time=$(sed -n 's/^Done [0-9]* runs in \([0-9]*\) second.*/\1/p' "$log" | tail -1)
  printf '%-24s %6ss %12s runs  %s\n' "$name" "${time:-?}" "${runs:-?}" \
    "$([ $status -eq 0 ] && echo ok || echo "FAULT (see $log)")" >"$build/fuzz/logs/$name.result"
  return $status
}

export -f run_one
export build root seconds
failed=0
printf '%s\n' "${targets[@]}" | xargs -P "$parallel" -I{} bash -c 'run_one {}' || failed=1
for t in "${targets[@]}"; do cat "$build/fuzz/logs/${t#fuzz_}.result" 2>/dev/null; done | sort
exit $failed
