#!/usr/bin/env bash
# Builds everything (warnings as errors) and runs every test: the suite (with the replays of the
# fuzz inputs and the format check), then the tests of the readers of outside data and of the
# helpers again, built with AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
stage() { printf '== %s (%s)\n' "$1" "$(date -u +%H:%M:%S)"; }
# ctest in the given build folder with the given arguments; afterwards says how many tests
# were skipped (every function of theirs skipped, e.g. no network namespace here) and which.
suite() {
  local dir=$1 log rc=0
  shift
  log=$(mktemp)
  (cd "$dir" && ctest "$@") | tee "$log" || rc=$?
  local names
  names=$(sed -nE 's/^[[:space:]]*[0-9]+ - (.*) \(Skipped\)$/\1/p' "$log")
  if [ -z "$names" ]; then
    echo "== 0 tests skipped"
  else
    echo "== $(wc -l <<<"$names") test(s) skipped:" $names
  fi
  rm -f "$log"
  return "$rc"
}

stage "build"
bash scripts/build.sh
stage "tests"
suite build --output-on-failure --parallel "$jobs" --timeout 600

# The whole suite under the sanitizers takes too long for CI on a small machine; these are the
# parts that read what others send or store (core, protocol, the fuzz replays), the helpers,
# Kavo_Server, and the settings file written by a window and a silent run at once.
asan_tests=(
  tst_core_text tst_core_results tst_detail_table tst_core_resultslog tst_core_resultslog_file
  tst_core_resultsfile tst_settings_file tst_checked_file tst_password_scramble tst_command_options
  tst_command_line_generator tst_email_body tst_help_contents tst_interface_record
  tst_protocol tst_message_framer
  tst_helper_folder tst_helper_channels tst_helper_server tst_server_test
  tst_scan_rules tst_scan_helper tst_kavo_server tst_settings_lock
)
stage "sanitizer build"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DENABLE_ASAN=ON -DPELVANE_WERROR=ON >/dev/null
cmake --build build-asan --parallel "$jobs" --target "${asan_tests[@]}" fuzz_replays \
  Kavo_Helper1 Kavo_Helper2 Kavo_Server kavo_fake_main
stage "sanitizer tests"
regex="^($(IFS='|'; echo "${asan_tests[*]}")|replay_.*)\$"
suite build-asan --output-on-failure --parallel "$jobs" --timeout 900 -R "$regex"
stage "done"
