// Fixed batches of sends for counting instructions under callgrind (scripts/callgrind_sends.sh),
// beside the same batches in Lua (and std::string, a locked std::deque): counts that, unlike times, do not move with the host's CPU.
// Each batch runs in a function of its own name, which the script gives to --toggle-collect.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>

#include <rigprobe/core/compiler.h>
#include <rigprobe/core/core.h>
#include "block_peer.h"
#include "lua_peer.h"
#include <rigprobe/toolbelt/arraylist.h>
#include <rigprobe/toolbelt/arrayqueue.h>
#include <rigprobe/toolbelt/stringbuilder.h>

namespace {

constexpr int kBatch = 100000;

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

__attribute__((noinline)) void lua_count(LuaPeer& lua) {
  lua.call("count_batch", kBatch);
}

__attribute__((noinline)) void lua_add(LuaPeer& lua) {
  lua.call("add_batch", kBatch);
}

__attribute__((noinline)) void lua_function(LuaPeer& lua) {
  lua.call("call_batch", kBatch);
}

// The same function as a compiled block, called as compiler_bench calls it.
__attribute__((noinline)) void block_call(const core::Block& b) {
  std::int64_t s = 0;
  for (int i = 1; i <= kBatch; ++i) s += b(i).intUnchecked();
  asm volatile("" : : "r"(s));  // the sum counts as used
}

__attribute__((noinline)) void list_count_symbol(const core::Value& list) {
  static const core::Symbol count("count");
  for (int i = 0; i < kBatch; ++i) list.send(count);
}

__attribute__((noinline)) void list_count_literal(const core::Value& list) {
  for (int i = 0; i < kBatch; ++i) list.send("count");
}

__attribute__((noinline)) void list_add(const core::Value& cls) {
  static const core::Symbol add("add");
  core::Value list = cls.send("new");
  for (int i = 1; i <= kBatch; ++i) list.send(add, i);
}

__attribute__((noinline)) void queue_fill_drain(const core::Value& queue) {
  for (int i = 0; i < kBatch; ++i) queue.send("put", i);
  for (int i = 0; i < kBatch; ++i) queue.send("get");
}

__attribute__((noinline)) void builder_append(const core::Value& cls) {
  const core::Value piece("Zeile ");
  core::Value sb = core::newObject(cls);
  for (int i = 0; i < kBatch; ++i) sb.send("append", piece);
  sb.send("toString");
}

__attribute__((noinline)) void std_string_append() {
  const std::string piece("Zeile ");
  std::string s;
  for (int i = 0; i < kBatch; ++i) s.append(piece);
  asm volatile("" : : "r"(s.data()) : "memory");  // the text counts as used
}

__attribute__((noinline)) void locked_deque_fill_drain() {
  std::mutex lock;
  std::deque<core::Value> queue;
  for (int i = 0; i < kBatch; ++i) {
    std::lock_guard guard(lock);
    queue.emplace_back(i);
  }
  for (int i = 0; i < kBatch; ++i) {
    std::lock_guard guard(lock);
    queue.pop_front();
  }
}

}  // namespace

int main() {
  LuaPeer lua(kLuaList);
  LuaPeer luaFunction(kLuaFunction);
  core::Value list = toolbelt::ARRAYLIST().send("new");
  for (int i = 1; i <= 10; ++i) list.send("add", i);
  core::Value queue = core::newObject(toolbelt::ARRAYQUEUE());
  // First-call costs (interning a name, filling a cache) spread over a batch are below 0.1
  // instructions per send.
  lua_count(lua);
  lua_add(lua);
  lua_function(luaFunction);
  block_call(core::compileBlock(kBlockText));
  list_count_symbol(list);
  list_count_literal(list);
  list_add(toolbelt::ARRAYLIST());
  queue_fill_drain(queue);
  builder_append(toolbelt::STRINGBUILDER());
  std_string_append();
  locked_deque_fill_drain();
  std::printf("batch %d\n", kBatch);
  return EXIT_SUCCESS;
}
