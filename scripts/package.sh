#!/usr/bin/env bash
# Builds the Debian packages (cmake/FamilyPackage.cmake: a package per library, rigprobe with
# the program and the tools, librigprobe-dev, and their -dbgsym packages) in a Release build for
# /usr with debug information, and prints their paths.
#
#   bash scripts/package.sh [build-dir]     (default build-package)
#   apt install ./build-package/*.deb
#
# A build folder that is configured already keeps its other options (CI packages the build it
# has tested, configured as here); a new one builds neither tests nor benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-}" = 1 ] || bash scripts/deps.sh

dir=${1:-build-package}
new=()
# The debug information goes to the -dbgsym packages; the packaged files are stripped.
[ -f "$dir/CMakeCache.txt" ] ||
  new=(-DFAMILY_TESTS=OFF -DFAMILY_BENCH=OFF -DCMAKE_CXX_FLAGS=-g -DCMAKE_C_FLAGS=-g)
cmake -S . -B "$dir" -G Ninja "${new[@]}" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  >/dev/null
cmake --build "$dir" -j "$(nproc)"
rm -f "$dir"/*.deb "$dir"/*.ddeb
(cd "$dir" && cpack -G DEB >/dev/null)
ls "$PWD/$dir"/*.deb "$PWD/$dir"/*.ddeb
