#!/usr/bin/env bash
# Installs the dependencies, builds and runs every test: a Release build, its API reference, its
# Debian packages installed with apt and an outside application built against them (with
# find_package and with pkg-config; the packages are removed again), the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the concurrency tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-}" = 1 ] || bash scripts/deps.sh

jobs=$(nproc)
# The builds are CMakePresets.json's, each in build-<preset>, with the tests, the benchmarks (in
# release) and -Werror switched on there.
build() {  # build <preset>
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$jobs"
}

echo "== Release"
build release
ctest --preset release -j "$jobs"

echo "== API reference (doxygen, warnings fail)"
cmake --build build-release --target docs

echo "== The Debian packages, installed with apt; an outside application built against them"
SKIP_DEPS=1 bash scripts/package.sh build-release
remove_packages() { apt-get remove -y -qq --purge rigprobe-dev rigprobe >/dev/null; }
trap remove_packages EXIT
apt-get install -y -qq ./build-release/rigprobe_*.deb ./build-release/rigprobe-dev_*.deb >/dev/null
rm -rf build-consumer build-consumer-pc
echo "-- with find_package"
cmake -S examples/consumer -B build-consumer -G Ninja >/dev/null
cmake --build build-consumer
build-consumer/consumer
echo "-- with pkg-config"
mkdir -p build-consumer-pc
# shellcheck disable=SC2046  # the flags are words
c++ -std=c++20 examples/consumer/consumer.cpp -o build-consumer-pc/consumer \
  $(pkg-config --cflags --libs rigprobe-toolbelt rigprobe-jsonkit rigprobe-procrun)
build-consumer-pc/consumer
echo "-- rigprobe-json from the package"
printf '{"a": [1, 2]}' | rigprobe-json check
test "$(printf '[1, 2]' | rigprobe-json condense)" = "[1,2]"
remove_packages
trap - EXIT

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
build asan
ctest --preset asan -j "$jobs"

echo "== ThreadSanitizer (concurrency tests)"
build tsan
ctest --preset tsan -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  echo "== Fuzzing (bounded)"
  bash scripts/fuzz.sh
fi
