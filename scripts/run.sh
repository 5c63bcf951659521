#!/usr/bin/env bash
# Builds everything, then starts Pelvane with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
exec build/bundle/Pelvane "$@"
