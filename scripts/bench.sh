#!/usr/bin/env bash
# Builds the benchmarks (build-bench), runs each program and prints one table: every benchmark of
# the family beside the peer a user would pick instead, with the ratio family / peer (below 1:
# the family is faster). The Google Benchmark JSON and console output of each program stay in
# build-bench/results. json_bench reads its documents as bench/json_bench.cpp says (JSON_BENCH_DATA).
# The programs run with the allocators keeping freed memory (see below); run one by hand with the
# same two variables to compare.
#
#   bash scripts/bench.sh [extra benchmark flags, e.g. --benchmark_filter=Read]
set -euo pipefail
cd "$(dirname "$0")/.."
[ "${SKIP_DEPS:-}" = 1 ] || bash scripts/deps.sh

dir=build-bench
programs=(arraylist_bench compiler_bench json_bench text_bench collections_bench
          arraykonverter_bench procrun_bench)
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DFAMILY_BENCH=ON -DFAMILY_TESTS=OFF \
  >/dev/null
cmake --build "$dir" -j "$(nproc)" --target "${programs[@]}"
mkdir -p "$dir/results"
# Freed memory stays in the process, for the C library's allocator (the peers') and mimalloc (the
# value core's heap) alike. On virtual machines that hand freed pages back to the host, touching a
# fresh page costs microseconds (about 12 us on a Firecracker guest), and a benchmark that grows a
# buffer per iteration would time the host's page faults instead of the code.
export GLIBC_TUNABLES=glibc.malloc.mmap_threshold=33554432:glibc.malloc.trim_threshold=4294967295
export MIMALLOC_ALLOW_DECOMMIT=0
for program in "${programs[@]}"; do
  echo "-- running $program" >&2
  "$dir/bench/$program" --benchmark_format=console --benchmark_out_format=json \
    --benchmark_out="$dir/results/$program.json" "$@" >"$dir/results/$program.log" 2>&1
done

python3 - "$dir/results" "${programs[@]}" <<'PY'
import json, pathlib, sys

# Each benchmark of the family and its peers, by function name; an argument suffix
# (/canada, /1024) pairs with the same suffix of the peer.
PEERS = {
    "ArrayListCount": ["LuaCount"],
    "ArrayListCountByLiteral": ["ArrayListCount", "LuaCount"],
    "ArrayListAdd": ["LuaAdd"],
    "CompiledBlock": ["LuaFunction"],
    "CompileBlockText": [],
    "BM_Read_jsonkit": ["BM_Read_nlohmann", "BM_Read_rapidjson"],
    "BM_Write_jsonkit": ["BM_Write_nlohmann", "BM_Write_rapidjson"],
    "BM_Validate_jsonkit": ["BM_Validate_nlohmann", "BM_Validate_rapidjson"],
    "BM_StrTranAt_10MB": ["BM_Sed_10MB"],
    "BM_StrTranVar_Placeholders": ["BM_StrTranPasses_Placeholders"],
    "BM_StringBuilder_Appends": ["BM_StdString_Appends"],
    "BM_StringBuilder_Appends_Threaded": ["BM_StdString_Appends"],
    "ArrayQueueFillAndDrain": ["LockedDequeFillAndDrain"],
    "ArrayQueueFillAndDrainThreaded": ["LockedDequeFillAndDrain"],
    "DirectorySub": ["FindTypeF"],
    "ArrayToString": [],
    "StringToArray": [],
    "BM_TRunProcessStartWait": ["BM_PosixSpawnWaitpid"],
    "BM_RunProcWait": ["BM_PosixSpawnWaitpid"],
}
UNIT_NS = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}

folder, programs = pathlib.Path(sys.argv[1]), sys.argv[2:]
times, errors, order, context = {}, {}, [], None
for program in programs:
    data = json.loads((folder / f"{program}.json").read_text())
    context = context or data["context"]
    for b in data["benchmarks"]:
        if b.get("run_type") == "aggregate":
            continue
        name = b["name"].removesuffix("/real_time")
        if b.get("error_occurred"):
            errors[name] = b.get("error_message", "failed")
        else:
            times[name] = b["real_time"] * UNIT_NS[b["time_unit"]]
        order.append((program, name))

def show(name):
    if name in errors:
        return "error: " + errors[name]
    if name not in times:
        return "-"
    ns = times[name]
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return f"{ns / scale:.3g} {unit}"
    return f"{ns:.3g} ns"

rows, unpaired = [], []
for program, name in order:
    function, _, suffix = name.partition("/")
    if function not in PEERS:
        if not any(function in peers for peers in PEERS.values()):
            unpaired.append(name)
        continue
    peers = PEERS[function] or [None]
    for peer in peers:
        peer_name = peer and (peer + ("/" + suffix if suffix else ""))
        ratio = "-"
        if name in times and peer_name in times:
            ratio = f"{times[name] / times[peer_name]:.2f}"
        rows.append((program, name, show(name), peer_name or "(no peer)",
                     show(peer_name) if peer_name else "-", ratio))

head = ("program", "benchmark", "time", "peer", "peer time", "ratio")
print(f"{context['num_cpus']} CPUs at {context['mhz_per_cpu']} MHz, load average "
      f"{', '.join(f'{x:.2f}' for x in context.get('load_avg', []))}, {context['date']}")
print()
print("| " + " | ".join(head) + " |")
print("|" + "---|" * len(head))
for row in rows:
    print("| " + " | ".join(row) + " |")
if unpaired:
    print("\nnot in the peer table: " + ", ".join(unpaired), file=sys.stderr)
PY
