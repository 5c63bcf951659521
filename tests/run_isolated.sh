#!/usr/bin/env bash
# Runs one test executable with HOME and the XDG folders in a fresh temporary folder,
# so no test sees the user's settings or another test's files.
# A run that passed without a single test function passing (every one skipped, say because
# this machine cannot make a network namespace) ends with 77, which CTest reports as skipped.
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/pelvane-test.XXXXXX")
mkdir -p "$root/home" "$root/data" "$root/config" "$root/cache" "$root/runtime"
chmod 700 "$root/runtime"
export HOME="$root/home" XDG_DATA_HOME="$root/data" XDG_CONFIG_HOME="$root/config" \
       XDG_CACHE_HOME="$root/cache" XDG_RUNTIME_DIR="$root/runtime" PELVANE_TEST_ROOT="$root"
out=$(mktemp "${TMPDIR:-/tmp}/pelvane-test-output.XXXXXX")
"$@" | tee "$out"
rc=${PIPESTATUS[0]}
# initTestCase and cleanupTestCase pass in a run whose functions all skipped.
if [ "$rc" -eq 0 ] && grep -q '^SKIP   : ' "$out" \
    && ! grep '^PASS   : ' "$out" | grep -qvE '::(initTestCase|cleanupTestCase)\(\)$'; then
  rc=77
fi
rm -rf "$root" "$out"
exit $rc
