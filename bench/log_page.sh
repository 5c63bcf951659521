#!/usr/bin/env bash
# Load, sort by Write Speed and save of the results log page on a generated log (100,000
# lines, about 25 MB, by default), each with its time and peak memory above the idle window.
#   bench/log_page.sh [LINES]
# Needs a build (cmake --build build); builds its driver itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
driver=$root/build/bench/pelvane_bench_log_page
cmake --build "$root/build" --target pelvane_bench_log_page >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
. "$root/bench/fresh_home.sh"
fresh_home "$home"
"$driver" "${1:-100000}"
