#!/usr/bin/env bash
# Runs one test executable with HOME and the XDG folders in a fresh temporary folder,
# so no test sees the user's settings or another test's files.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/pelvane-test.XXXXXX")
mkdir -p "$root/home" "$root/data" "$root/config" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" PELVANE_TEST_ROOT="$root"
"$@"
rc=$?
rm -rf "$root"
exit $rc
