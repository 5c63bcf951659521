#!/usr/bin/env bash
# Checks every C++ file of the project against .clang-format with Debian 12's clang-format 14, and
# lists the files that differ (exit status 1). With --fix it formats them in place instead (the
# `format` build target runs that).
set -euo pipefail
cd "$(dirname "$0")/.."
fix=false
[ "${1:-}" = --fix ] && fix=true

cf=${CLANG_FORMAT:-$(command -v clang-format-14 || command -v clang-format || true)}
if [ -z "$cf" ]; then
  echo "clang-format 14 is not installed (scripts/deps.sh installs it)" >&2
  exit 1
fi
# Another version formats some constructs differently: the check would not agree with the fix.
if ! "$cf" --version | grep -q 'version 14\.'; then
  echo "$cf is not clang-format 14: $("$cf" --version)" >&2
  exit 1
fi

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | sort -u)
else
  mapfile -t files < <(find src tests tools fuzz bench -name '*.cpp' -o -name '*.h' | sort)
fi

if $fix; then
  "$cf" -i --style=file "${files[@]}"
  exit 0
fi
# One run over all files; each place that differs is reported as "file:line:col: error: ...".
report=$("$cf" --style=file --dry-run --Werror "${files[@]}" 2>&1) && status=0 || status=$?
if ((status != 0)); then
  echo "Not formatted as .clang-format says (fix: cmake --build build --target format):"
  # The file names of the reports, each once (or the whole output when it holds none).
  listed=$(printf '%s\n' "$report" | sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
  if [ -n "$listed" ]; then
    printf '  %s\n' $listed
  else
    printf '%s\n' "$report"
  fi
  exit 1
fi
echo "${#files[@]} files formatted as .clang-format says"
