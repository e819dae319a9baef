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
# With debug information, which the packages below carry in their -dbgsym packages.
build build-release -DCMAKE_BUILD_TYPE=Release -DFAMILY_BENCH=ON -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_CXX_FLAGS=-g -DCMAKE_C_FLAGS=-g
ctest --test-dir build-release --output-on-failure -j "$jobs"

echo "== API reference (doxygen, warnings fail)"
cmake --build build-release --target docs

echo "== The Debian packages, checked by lintian, installed with apt; an outside application built against them"
SKIP_DEPS=1 bash scripts/package.sh build-release
bash scripts/check_packages.sh build-release
packages=(build-release/*.deb)  # the -dbgsym packages are *.ddeb
mapfile -t names < <(for deb in "${packages[@]}"; do dpkg-deb -f "$deb" Package; done)
remove_packages() { apt-get remove -y -qq --purge "${names[@]}" >/dev/null; }
trap remove_packages EXIT
apt-get install -y -qq "${packages[@]/#/./}" >/dev/null
echo "-- the installed libraries export only versioned symbols, no std::"
bash scripts/check_symbols.sh /usr/lib/*/librigprobe-*.so.?
echo "-- pkg-config hands users only the headers' folder"
for module in $(pkg-config --list-all | awk '$1 ~ /^rigprobe-/ { print $1 }'); do
  # shellcheck disable=SC2046  # the flags are words
  set -- $(PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 pkg-config --cflags "$module")
  if [ "$*" != "-I/usr/include" ]; then
    echo "pkg-config --cflags $module gives '$*': private needs leak into users' builds" >&2
    exit 1
  fi
done
rm -rf build-consumer build-consumer-pc
version=$(dpkg-query -W -f '${Version}' librigprobe-dev)
echo "-- with find_package"
cmake -S examples/consumer -B build-consumer -G Ninja >/dev/null
cmake --build build-consumer
said=$(build-consumer/consumer)
echo "$said"
grep -q "^headers ${version%-*};" <<<"$said"  # <rigprobe/core/version.h> of the package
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
