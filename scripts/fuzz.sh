#!/usr/bin/env bash
# Builds every libFuzzer target of the project with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build-fuzz) and runs each for a bounded time, two at a time. A
# crash, a leak, a sanitizer report, an input that runs too long or a fuzzer over its memory
# limit fails the script; the input that did it is left in build-fuzz/fuzz-artifacts.
#
# The targets are the build's executables named fuzz_<stem>, all from the one root fuzz/. A target
# starts from the seeds in fuzz/corpus/<name> and uses the dictionary fuzz/<name>.dict, where
# <name> is the stem or the longest start of it that ends before an underscore
# (fuzz_json_unserialize takes corpus/json and json.dict). What the fuzzers find is kept in
# build-fuzz/fuzz-corpus for the next run.
#
# The JSON targets (fuzz_json_*) take inputs up to 1 MB, and an input that takes longer than
# FUZZ_JSON_TIMEOUT seconds (default 10; linear work on 1 MB takes well under one) fails, which
# catches work that grows faster than the input. They also start from the benchmark documents in
# bench/data and from hostile shapes made here: long runs of escapes, deep brackets, long
# strings, many keys, long digit runs.
#
# FUZZ_SECONDS (default 30) bounds each target, FUZZ_PARALLEL (default 2) the fuzzers at once.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-30}
parallel=${FUZZ_PARALLEL:-2}
dir=build-fuzz
logs=$dir/fuzz-logs

echo "-- configuring and building the fuzz targets in $dir"
# The preset "fuzz" of CMakePresets.json: clang, RelWithDebInfo, ASan + UBSan, no tests.
cmake --preset fuzz >/dev/null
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

mapfile -t seedDirs < <(find fuzz/corpus -mindepth 1 -maxdepth 1 -type d)

# repeat <unit> <count>: the unit written count times, without a line break.
repeat() {
  UNIT=$1 COUNT=$2 awk 'BEGIN { u = ENVIRON["UNIT"]; n = ENVIRON["COUNT"]; s = u
    while (length(s) < n * length(u)) s = s s
    printf "%s", substr(s, 1, n * length(u)) }'
}

# The JSON seeds beyond those in the repository, each under 1 MB.
jsonSeeds=$dir/fuzz-seeds/json
rm -rf "$jsonSeeds"
mkdir -p "$jsonSeeds"
cp bench/data/*.json "$jsonSeeds"/
{ printf '["'; repeat '\"' 400000; } >"$jsonSeeds/unclosed_escaped_quotes"
{ printf '["'; repeat '\"' 400000; printf '"]'; } >"$jsonSeeds/escaped_quotes"
{ printf '"'; repeat '\u00e9' 150000; printf '%s' '\u00'; } >"$jsonSeeds/unicode_escapes_cut"
repeat '[' 1000000 >"$jsonSeeds/deep_arrays"
repeat '{"a":' 200000 >"$jsonSeeds/deep_objects"
{ repeat '[' 400000; repeat ']' 400000; } >"$jsonSeeds/deep_closed"
{ printf '["'; repeat 'x' 1000000; printf '"]'; } >"$jsonSeeds/long_string"
{ printf '{'; for i in $(seq 1 60000); do printf '"k%d":%d,' "$i" "$i"; done; printf '"z":0}'; } \
  >"$jsonSeeds/many_keys"
{ repeat '1' 500000; printf 'x '; repeat '0.5' 200000; } >"$jsonSeeds/digit_runs"
mapfile -t dicts < <(find fuzz -maxdepth 1 -type f -name '*.dict')

# fuzz_one <executable>: runs it, leaving its log and its exit status in $logs.
fuzz_one() {
  local exe=$1 name stem seeds dict status=0
  name=$(basename "$exe")
  stem=${name#fuzz_}
  seeds=$(best_path "$stem" "" "${seedDirs[@]}")
  dict=$(best_path "$stem" .dict "${dicts[@]}")
  mkdir -p "$dir/fuzz-corpus/$name" "$dir/fuzz-artifacts"
  local args=(-max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=1
              -artifact_prefix="$dir/fuzz-artifacts/$name-")
  if [[ $stem == json_* ]]; then
    args+=(-max_len=1048576 -timeout="${FUZZ_JSON_TIMEOUT:-10}")
  else
    args+=(-timeout=20)
  fi
  [ -n "$dict" ] && args+=(-dict="$dict")
  args+=("$dir/fuzz-corpus/$name")  # new inputs go to the first folder
  [ -n "$seeds" ] && args+=("$seeds")
  [[ $stem == json_* ]] && args+=("$jsonSeeds")
  # The fuzzer's own limits end an input that runs long; a process that stops making progress
  # altogether (a lost wake-up, say) is ended from outside, so that it fails the run instead of
  # holding it up (exit 124).
  UBSAN_OPTIONS=print_stacktrace=1 timeout -k 10 "$((seconds + 300))" "$exe" "${args[@]}" \
    >"$logs/$name.log" 2>&1 || status=$?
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
