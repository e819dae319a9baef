#!/usr/bin/env bash
# Instructions per reading and per writing of each benchmark document, counted by callgrind over
# fixed batches (bench/json_instructions.cpp): jsonkit beside RapidJSON (and nlohmann with -a),
# with the ratio jsonkit / RapidJSON. Unlike times, the counts do not move with the host's load.
#   scripts/callgrind_json.sh [-a] [build-dir] [document-stem ...]
# Keeps each callgrind profile in <build-dir>/callgrind-json for callgrind_annotate.
set -euo pipefail
peers=(rapidjson)
if [ "${1:-}" = -a ]; then
  peers=(rapidjson nlohmann)
  shift
fi
build=${1:-build}
shift || true
exe="$build/bench/json_instructions"
[ -x "$exe" ] || { echo "build $exe first (FAMILY_BENCH=ON)" >&2; exit 1; }
data="$(dirname "$0")/../bench/data"
docs=("$@")
[ ${#docs[@]} -gt 0 ] || docs=(canada citm_catalog twitter escape_unicode small_objects
                                float_arrays escaped_strings string_fields)
out="$build/callgrind-json"
mkdir -p "$out"

count() {  # count <doc> <batch>: instructions per call
  local file="$out/$1.$2"
  local batch
  batch=$(valgrind --tool=callgrind --callgrind-out-file="$file" --toggle-collect="*$2*" \
    "$exe" "$data/$1.json" "$2" 2>/dev/null)
  callgrind_annotate "$file" 2>/dev/null |
    awk -v b="$batch" '/PROGRAM TOTALS/ {gsub(",", "", $1); printf "%d", $1 / b}'
}

printf '%-16s %-6s %14s' document op jsonkit
for peer in "${peers[@]}"; do printf ' %14s %7s' "$peer" ratio; done
printf '\n'
for doc in "${docs[@]}"; do
  for op in read write; do
    own=$(count "$doc" "${op}_jsonkit")
    printf '%-16s %-6s %14s' "$doc" "$op" "$own"
    for peer in "${peers[@]}"; do
      other=$(count "$doc" "${op}_$peer")
      printf ' %14s %7.2f' "$other" "$(awk -v a="$own" -v b="$other" 'BEGIN {print a / b}')"
    done
    printf '\n'
  done
done
