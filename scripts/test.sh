#!/usr/bin/env bash
# Installs the dependencies, builds and runs every test: a Release build, the same tests under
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
build build-release -DCMAKE_BUILD_TYPE=Release -DFAMILY_BENCH=ON
ctest --test-dir build-release --output-on-failure -j "$jobs"

echo "== An outside application against the installed libraries"
cmake --install build-release --prefix "$PWD/build-release/stage" >/dev/null
cmake -S examples/consumer -B build-consumer -G Ninja -DCMAKE_PREFIX_PATH="$PWD/build-release/stage" >/dev/null
cmake --build build-consumer
build-consumer/consumer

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
