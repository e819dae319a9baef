// ArrayList against Lua 5.4 tables: the cost of a method call (count), by a Symbol and by a
// literal name, and of appending (add).
// Both sides make kBatch calls per iteration, so the times per iteration compare directly.
#include <benchmark/benchmark.h>

#include <rigprobe/core/core.h>
#include "lua_peer.h"
#include <rigprobe/toolbelt/arraylist.h>

namespace {

constexpr int kBatch = 1000;

const char* kLuaList = R"(
local List = {}
List.__index = List
function List.new() return setmetatable({items = {}}, List) end
function List:count() return #self.items end
function List:add(x) local items = self.items; items[#items + 1] = x; return x end

local filled = List.new()
for i = 1, 10 do filled:add(i) end

function count_batch(n)
  local obj = filled
  for i = 1, n do obj:count() end
end

function add_batch(n)
  local obj = List.new()
  for i = 1, n do obj:add(i) end
end
)";

void LuaCount(benchmark::State& state) {
  LuaPeer lua(kLuaList);
  for (auto _ : state) lua.call("count_batch", kBatch);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void ArrayListCount(benchmark::State& state) {
  static const core::Symbol count("count");  // interned at the call site
  core::Value list = toolbelt::ARRAYLIST().send("new");
  for (int i = 1; i <= 10; ++i) list.send("add", i);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(list.send(count));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

// The same send written as the README writes it: the name as a literal at the call site.
void ArrayListCountByLiteral(benchmark::State& state) {
  core::Value list = toolbelt::ARRAYLIST().send("new");
  for (int i = 1; i <= 10; ++i) list.send("add", i);
  for (auto _ : state) {
    for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(list.send("count"));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void LuaAdd(benchmark::State& state) {
  LuaPeer lua(kLuaList);
  for (auto _ : state) lua.call("add_batch", kBatch);
  state.SetItemsProcessed(state.iterations() * kBatch);
}

void ArrayListAdd(benchmark::State& state) {
  static const core::Symbol add("add");
  core::Value cls = toolbelt::ARRAYLIST();
  for (auto _ : state) {
    core::Value list = cls.send("new");
    for (int i = 1; i <= kBatch; ++i) benchmark::DoNotOptimize(list.send(add, i));
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
}

}  // namespace

BENCHMARK(LuaCount);
BENCHMARK(ArrayListCount);
BENCHMARK(ArrayListCountByLiteral);
BENCHMARK(LuaAdd);
BENCHMARK(ArrayListAdd);
BENCHMARK_MAIN();
