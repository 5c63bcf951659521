#!/usr/bin/env bash
# Configures and builds everything into build/ (bundle layout under build/bundle), with compiler
# warnings as errors.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELVANE_WERROR=ON >/dev/null
cmake --build build --parallel "$(nproc)"
