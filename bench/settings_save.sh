#!/usr/bin/env bash
# Time of the settings save (and of the next load) for a shared record with many recent
# folders and servers, merged with an old file holding as many others. A linear save grows
# by about ten times from one size to the next.
#   bench/settings_save.sh ["ENTRIES ..."]
# Needs a build (cmake --build build); builds its driver itself.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
sizes=${1:-"1000 10000 30000 100000"}
driver=$root/build/bench/pelvane_bench_settings_save
cmake --build "$root/build" --target pelvane_bench_settings_save >/dev/null
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
. "$root/bench/fresh_home.sh"
fresh_home "$home"
# shellcheck disable=SC2086
"$driver" $sizes
