#!/usr/bin/env bash
# Builds everything, then starts Pelvane with any arguments given.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/build.sh
if [ -x build/bundle/Pelvane ]; then
  exec build/bundle/Pelvane "$@"
fi
echo "Built everything; the Pelvane window program is not part of this build yet."
echo "The test helper is at build/bundle/Helpers/Kavo_Helper1."
