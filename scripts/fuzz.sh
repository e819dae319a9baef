#!/usr/bin/env bash
# Builds every libFuzzer target of the project with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-fuzz) and runs each for a bounded time, two at a time. A
# crash, a leak, a sanitizer report, an input that runs too long or a fuzzer over its memory
# limit fails the script; the input that did it is left in build-fuzz/fuzz-artifacts.
#
# The targets are the build's executables named fuzz_<stem>. A target starts from the seeds in a
# folder <dir>/fuzz/corpus/<name> of the repository and uses the dictionary <dir>/fuzz/<name>.dict,
# where <name> is the stem or the longest start of it that ends before an underscore
# (fuzz_json_unserialize takes corpus/json and json.dict). What the fuzzers find is kept in
# build-fuzz/fuzz-corpus for the next run.
#
# FUZZ_SECONDS (default 30) bounds each target, FUZZ_PARALLEL (default 2) the fuzzers at once.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
parallel=${FUZZ_PARALLEL:-2}
dir=build-fuzz
logs=$dir/fuzz-logs

echo "-- configuring and building the fuzz targets in $dir"
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_C_COMPILER=clang \
  -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFAMILY_FUZZ=ON \
  -DFAMILY_TESTS=OFF -DFAMILY_BENCH=OFF -DFAMILY_SANITIZE=address,undefined >/dev/null
mapfile -t targets < <(ninja -C "$dir" -t targets all | sed -n 's/^\(fuzz_[A-Za-z0-9_]*\): phony$/\1/p')
if [ ${#targets[@]} -eq 0 ]; then
  echo "no fuzz targets found" >&2
  exit 1
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"
mapfile -t executables < <(find "$dir" -type f -executable -name 'fuzz_*' ! -name '*.*' | sort)

# best_path <stem> <suffix> <path>...: the path whose name, without the suffix, is the stem or
# the longest start of it that ends before a "_"; nothing when none is.
best_path() {
  local stem=$1 suffix=$2 best="" bestName="" path name
  shift 2
  for path in "$@"; do
    name=$(basename "$path" "$suffix")
    if [[ ($stem == "$name" || $stem == "$name"_*) && ${#name} -gt ${#bestName} ]]; then
      best=$path
      bestName=$name
    fi
  done
  echo "$best"
}

mapfile -t seedDirs < <(find . -name 'build*' -prune -o -type d -path '*/fuzz/corpus/*' -print)
mapfile -t dicts < <(find . -name 'build*' -prune -o -type f -path '*/fuzz/*.dict' -print)

# fuzz_one <executable>: runs it, leaving its log and its exit status in $logs.
fuzz_one() {
  local exe=$1 name stem seeds dict status=0
  name=$(basename "$exe")
  stem=${name#fuzz_}
  seeds=$(best_path "$stem" "" "${seedDirs[@]}")
  dict=$(best_path "$stem" .dict "${dicts[@]}")
  mkdir -p "$dir/fuzz-corpus/$name" "$dir/fuzz-artifacts"
  local args=(-max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -print_final_stats=1
              -artifact_prefix="$dir/fuzz-artifacts/$name-")
  [ -n "$dict" ] && args+=(-dict="$dict")
  args+=("$dir/fuzz-corpus/$name")  # new inputs go to the first folder
  [ -n "$seeds" ] && args+=("$seeds")
  UBSAN_OPTIONS=print_stacktrace=1 "$exe" "${args[@]}" >"$logs/$name.log" 2>&1 || status=$?
  echo "$status" >"$logs/$name.status"
}

rm -rf "$logs"
mkdir -p "$logs"
echo "-- fuzzing ${#executables[@]} targets for ${seconds}s each, $parallel at a time"
for exe in "${executables[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$parallel" ]; do wait -n || true; done
  fuzz_one "$exe" &
done
wait

failed=0
for exe in "${executables[@]}"; do
  name=$(basename "$exe")
  status=$(cat "$logs/$name.status")
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$logs/$name.log")
  if [ "$status" = 0 ]; then
    echo "ok      $name: ${runs:-?} runs"
  else
    echo "FAILED  $name (exit $status); the end of $logs/$name.log:"
    tail -n 40 "$logs/$name.log"
    failed=1
  fi
done
exit "$failed"
