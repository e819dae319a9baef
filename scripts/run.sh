#!/usr/bin/env bash
# Installs the dependencies, builds and runs rigprobe.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-}" = 1 ] || bash scripts/deps.sh
cmake -S . -B build-run -G Ninja -DCMAKE_BUILD_TYPE=Release -DFAMILY_TESTS=OFF -DFAMILY_BENCH=OFF >/dev/null
cmake --build build-run -j "$(nproc)"
exec build-run/exe/rigprobe
