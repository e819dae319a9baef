#!/usr/bin/env bash
# Instructions per send, counted by callgrind over fixed batches (bench/send_instructions.cpp),
# beside Lua's method calls: unlike times, the counts do not move with the host's CPU.
#   scripts/callgrind_sends.sh [build-dir]
set -euo pipefail
build=${1:-build}
exe="$build/bench/send_instructions"
[ -x "$exe" ] || { echo "build $exe first (FAMILY_BENCH=ON)" >&2; exit 1; }
batch=$("$exe" | awk '{print $2}')
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
printf '%-20s %14s %10s\n' batch instructions per-call
for fn in lua_count list_count_symbol list_count_literal lua_add list_add queue_fill_drain \
          locked_deque_fill_drain builder_append std_string_append lua_function block_call; do
  valgrind --tool=callgrind --callgrind-out-file="$out/$fn" --toggle-collect="*$fn*" \
    "$exe" >/dev/null 2>&1
  ir=$(callgrind_annotate "$out/$fn" 2>/dev/null | awk '/PROGRAM TOTALS/ {gsub(",", "", $1); print $1}')
  calls=$batch
  case $fn in *fill_drain) calls=$((batch * 2)) ;; esac  # a put and a get per element
  printf '%-20s %14s %10.1f\n' "$fn" "$ir" "$(awk -v i="$ir" -v c="$calls" 'BEGIN {print i / c}')"
done
