// One small function as a compiled code block and in Lua 5.4, for compiler_bench's times and
// send_instructions' counts: call_batch(n) sums f(1) .. f(n), as the block's callers do.
#pragma once

inline constexpr const char* kBlockText = "{|x| x * 2 + 1}";

inline constexpr const char* kLuaFunction = R"(
local function f(x) return x * 2 + 1 end

function call_batch(n)
  local s = 0
  for i = 1, n do s = s + f(i) end
  return s
end
)";
