// Lua 5.4 as a peer in benchmarks: a state that has run a script and calls its global
// functions with one integer argument.
#pragma once

#include <lua.hpp>
#include <stdexcept>

class LuaPeer {
 public:
  explicit LuaPeer(const char* script) {
    luaL_openlibs(L_);
    if (luaL_dostring(L_, script) != LUA_OK) throw std::runtime_error(lua_tostring(L_, -1));
  }
  ~LuaPeer() { lua_close(L_); }
  LuaPeer(const LuaPeer&) = delete;
  LuaPeer& operator=(const LuaPeer&) = delete;

  // Calls the global function fn with n and returns its integer result (0 when it has none).
  lua_Integer call(const char* fn, lua_Integer n) {
    lua_getglobal(L_, fn);
    lua_pushinteger(L_, n);
    lua_call(L_, 1, 1);
    lua_Integer r = lua_tointeger(L_, -1);
    lua_pop(L_, 1);
    return r;
  }

 private:
  lua_State* L_ = luaL_newstate();
};
