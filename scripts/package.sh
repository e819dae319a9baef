#!/usr/bin/env bash
# Builds the Debian packages rigprobe (libraries, program, desktop entry, icon) and rigprobe-dev
# (headers, CMake package, pkg-config files) in a Release build for /usr, and prints their paths.
#
#   bash scripts/package.sh [build-dir]     (default build-package)
#   apt install ./build-package/rigprobe_*.deb ./build-package/rigprobe-dev_*.deb
#
# A build folder that is configured already keeps its other options (CI packages the build it
# has tested); a new one builds neither tests nor benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-}" = 1 ] || bash scripts/deps.sh

dir=${1:-build-package}
new=()
[ -f "$dir/CMakeCache.txt" ] || new=(-DFAMILY_TESTS=OFF -DFAMILY_BENCH=OFF)
cmake -S . -B "$dir" -G Ninja "${new[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  >/dev/null
cmake --build "$dir" -j "$(nproc)"
rm -f "$dir"/*.deb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$PWD/$dir"/*.deb
