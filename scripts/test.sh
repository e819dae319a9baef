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
# With debug information (the preset's), which the packages below carry in their -dbgsym
# packages.
build release
ctest --preset release -j "$jobs"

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
build asan
ctest --preset asan -j "$jobs"

echo "== ThreadSanitizer (concurrency tests)"
build tsan
ctest --preset tsan -j "$jobs"

if [ -x scripts/fuzz.sh ]; then
  echo "== Fuzzing (bounded)"
  bash scripts/fuzz.sh
fi
