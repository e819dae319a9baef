#!/usr/bin/env bash
# Installs the dependencies, builds and runs every test: a Release build, its API reference, its
# Debian packages installed with apt and an outside application built against them (with
# find_package and with pkg-config; the packages are removed again), the same tests under
# AddressSanitizer + UndefinedBehaviorSanitizer, and the concurrency tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-}" = 1 ] || bash scripts/deps.sh

jobs=$(nproc)
build() {  # build <dir> <extra cmake args...>
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja -DFAMILY_BENCH=OFF "$@" >/dev/null  # later -D flags win
  cmake --build "$dir" -j "$jobs"
}

echo "== Release"
build build-release -DCMAKE_BUILD_TYPE=Release -DFAMILY_BENCH=ON -DCMAKE_INSTALL_PREFIX=/usr
ctest --test-dir build-release --output-on-failure -j "$jobs"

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
echo "-- rigprobe-eval from the package"
test "$(rigprobe-eval 'ARRAYLIST():new():add(7)' 'JSON_SERIALIZE({1})')" = "$(printf '7\n[1]')"
remove_packages
trap - EXIT

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
build build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DFAMILY_SANITIZE=address,undefined
ASAN_OPTIONS=detect_leaks=1 ctest --test-dir build-asan --output-on-failure -j "$jobs"

echo "== ThreadSanitizer (concurrency tests)"
build build-tsan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DFAMILY_SANITIZE=thread
TSAN_OPTIONS=halt_on_error=1 ctest --test-dir build-tsan --output-on-failure -j "$jobs" -R Concurrency

if [ -x scripts/fuzz.sh ]; then
  echo "== Fuzzing (bounded)"
  bash scripts/fuzz.sh
fi
