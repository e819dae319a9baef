// A compiled code block against the same function in Lua 5.4, called from Lua. Both sides make
// kBatch calls per iteration and sum the results, so the times per iteration compare directly.
#include <benchmark/benchmark.h>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/core.h>
#include "block_peer.h"
#include "lua_peer.h"

namespace {

constexpr int kBatch = 1000;

void LuaFunction(benchmark::State& state) {
  LuaPeer lua(kLuaFunction);
  for (auto _ : state) benchmark::DoNotOptimize(lua.call("call_batch", kBatch));
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void CompiledBlock(benchmark::State& state) {
  core::Block b = core::compileBlock(kBlockText);
  for (auto _ : state) {
    std::int64_t s = 0;
    for (int i = 1; i <= kBatch; ++i) s += b(i).intUnchecked();
    benchmark::DoNotOptimize(s);
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// Compiling is done once per text; this is what a reader of stored blocks pays per block.
void CompileBlockText(benchmark::State& state) {
  for (auto _ : state) {
    benchmark::DoNotOptimize(core::compileBlock("{|a, b| IIF(a > b, {a, UPPER(b)}, a + b * 2)}"));
  }
}

}  // namespace

BENCHMARK(LuaFunction);
BENCHMARK(CompiledBlock);
BENCHMARK(CompileBlockText);
BENCHMARK_MAIN();
