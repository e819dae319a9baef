// jsonkit's reader, writer and strict check against nlohmann::json and RapidJSON on the common
// benchmark documents (canada: floating numbers; citm_catalog: small objects; twitter: strings,
// escapes) and on the project's own (bench/data/README.md): escape_unicode, small_objects,
// float_arrays, escaped_strings, string_fields.
//
// The documents are read from bench/data of the repository, or from the folder named by
// JSON_BENCH_DATA. Besides time, each reading benchmark reports the bytes the value read keeps
// (retained) and the most bytes live at once while reading (peak), counted at malloc and at the
// value heap's mimalloc. jsonkit's peak leaves out the workspace a reading thread keeps between
// documents (see BM_Read_jsonkit).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <malloc.h>

#include <rapidjson/document.h>
#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>
#include <rigprobe/jsonkit/validate.h>

// ---------------------------------------------------------------------------- allocation count
// Every allocation of the process, also RapidJSON's (malloc) and the value core's (new), passes
// through malloc, so the counters sit there.
extern "C" {
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);
void __libc_free(void*);
}

namespace {
std::atomic<bool> gCounting{false};  // only while a probe runs, so timings pay nothing
std::atomic<std::int64_t> gLive{0};
std::atomic<std::int64_t> gPeak{0};

// The usable size of a block, as the allocator that made it tells.
using SizeOf = std::size_t (*)(void*);

void* counted(void* p, SizeOf sizeOf = malloc_usable_size) {
  if (!p || !gCounting.load(std::memory_order_relaxed)) return p;
  const std::int64_t live = gLive += static_cast<std::int64_t>(sizeOf(p));
  std::int64_t peak = gPeak.load(std::memory_order_relaxed);
  while (live > peak && !gPeak.compare_exchange_weak(peak, live)) {
  }
  return p;
}

void uncount(void* p, SizeOf sizeOf = malloc_usable_size) {
  if (p && gCounting.load(std::memory_order_relaxed)) gLive -= static_cast<std::int64_t>(sizeOf(p));
}

// The value core keeps its values' storage in mimalloc's heap (core_internal/heap.h), which the
// core reaches through these two functions; the program's own definitions below stand in front
// of the library's and count the same way.
template <class Fn>
Fn mimallocFunction(const char* name) {
  return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}
std::size_t mimallocSizeOf(void* p) {
  static const auto sizeOf = mimallocFunction<SizeOf>("mi_usable_size");
  return sizeOf(p);
}
}  // namespace

extern "C" {
void* malloc(std::size_t n) {
  return counted(__libc_malloc(n));
}
void* calloc(std::size_t n, std::size_t size) {
  return counted(__libc_calloc(n, size));
}
void* realloc(void* p, std::size_t n) {
  uncount(p);
  return counted(__libc_realloc(p, n));
}
void free(void* p) {
  uncount(p);
  __libc_free(p);
}
__attribute__((visibility("default"))) void* mi_malloc(std::size_t n) {
  static const auto allocate = mimallocFunction<void* (*)(std::size_t)>("mi_malloc");
  return counted(allocate(n), mimallocSizeOf);
}
__attribute__((visibility("default"))) void mi_free(void* p) {
  static const auto release = mimallocFunction<void (*)(void*)>("mi_free");
  uncount(p, mimallocSizeOf);
  release(p);
}
}

namespace {

// Measures the bytes that a reading keeps and the peak above the level before it.
class MemoryProbe {
 public:
  MemoryProbe() {
    gLive = 0;
    gPeak = 0;
    gCounting = true;
  }
  ~MemoryProbe() { gCounting = false; }
  void report(benchmark::State& state) const {
    state.counters["retained_bytes"] = static_cast<double>(gLive.load());
    state.counters["peak_bytes"] = static_cast<double>(gPeak.load());
  }
};

std::filesystem::path dataDir() {
  if (const char* dir = std::getenv("JSON_BENCH_DATA")) return dir;
  return std::filesystem::path(__FILE__).parent_path() / "data";
}

const std::string& document(const std::string& name) {
  static std::map<std::string, std::string> cache;
  auto it = cache.find(name);
  if (it == cache.end()) {
    std::ifstream in(dataDir() / name, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    it = cache.emplace(name, s.str()).first;
  }
  return it->second;
}

bool loaded(benchmark::State& state, const std::string& text) {
  if (text.empty()) state.SkipWithError("benchmark document not found (set JSON_BENCH_DATA)");
  return !text.empty();
}

void setThroughput(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

// ----------------------------------------------------------------------------------- reading
void BM_Read_jsonkit(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  const core::Value input(text);
  // A first reading leaves the thread's reading workspace (the text's copy and the validating
  // parser's buffers, kept for the next document) in place, so the probe counts the value alone.
  jsonkit::JSON_UNSERIALIZE(input);
  {
    MemoryProbe probe;
    core::Value kept = jsonkit::JSON_UNSERIALIZE(input);
    probe.report(state);
  }
  for (auto _ : state) benchmark::DoNotOptimize(jsonkit::JSON_UNSERIALIZE(input));
  setThroughput(state, text.size());
}

void BM_Read_nlohmann(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  {
    MemoryProbe probe;
    nlohmann::json kept = nlohmann::json::parse(text);
    probe.report(state);
  }
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::parse(text));
  setThroughput(state, text.size());
}

void BM_Read_rapidjson(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  {
    MemoryProbe probe;
    rapidjson::Document kept;
    kept.Parse(text.c_str(), text.size());
    probe.report(state);
  }
  for (auto _ : state) {
    rapidjson::Document d;
    d.Parse(text.c_str(), text.size());
    benchmark::DoNotOptimize(d.IsObject());
  }
  setThroughput(state, text.size());
}

// ----------------------------------------------------------------------------------- writing
void BM_Write_jsonkit(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  const core::Value value = jsonkit::JSON_UNSERIALIZE(core::Value(text));
  for (auto _ : state) benchmark::DoNotOptimize(jsonkit::JSON_SERIALIZE(value));
  setThroughput(state, text.size());
}

void BM_Write_nlohmann(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  const nlohmann::json value = nlohmann::json::parse(text);
  for (auto _ : state) benchmark::DoNotOptimize(value.dump());
  setThroughput(state, text.size());
}

void BM_Write_rapidjson(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  rapidjson::Document value;
  value.Parse(text.c_str(), text.size());
  for (auto _ : state) {
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> writer(out);
    value.Accept(writer);
    benchmark::DoNotOptimize(out.GetString());
  }
  setThroughput(state, text.size());
}

// -------------------------------------------------------------------------------- validating
// The strict check alone, against the peers' validating passes that build no value (RapidJSON's
// reader with UTF-8 checked, nlohmann's accept).
void BM_Validate_jsonkit(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  for (auto _ : state) benchmark::DoNotOptimize(jsonkit::JSON_VALIDATE(text).valid);
  setThroughput(state, text.size());
}

void BM_Validate_nlohmann(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  for (auto _ : state) benchmark::DoNotOptimize(nlohmann::json::accept(text));
  setThroughput(state, text.size());
}

void BM_Validate_rapidjson(benchmark::State& state, const char* file) {
  const std::string& text = document(file);
  if (!loaded(state, text)) return;
  for (auto _ : state) {
    rapidjson::Reader reader;
    rapidjson::BaseReaderHandler<> handler;
    rapidjson::StringStream in(text.c_str());
    benchmark::DoNotOptimize(
        reader.Parse<rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag>(
            in, handler));
  }
  setThroughput(state, text.size());
}

#define JSON_BENCH_ALL_FILES(fn)                                  \
  BENCHMARK_CAPTURE(fn, canada, "canada.json");                   \
  BENCHMARK_CAPTURE(fn, citm_catalog, "citm_catalog.json");       \
  BENCHMARK_CAPTURE(fn, twitter, "twitter.json");                 \
  BENCHMARK_CAPTURE(fn, escape_unicode, "escape_unicode.json");   \
  BENCHMARK_CAPTURE(fn, small_objects, "small_objects.json");     \
  BENCHMARK_CAPTURE(fn, float_arrays, "float_arrays.json");       \
  BENCHMARK_CAPTURE(fn, escaped_strings, "escaped_strings.json"); \
  BENCHMARK_CAPTURE(fn, string_fields, "string_fields.json")

JSON_BENCH_ALL_FILES(BM_Read_jsonkit);
JSON_BENCH_ALL_FILES(BM_Read_nlohmann);
JSON_BENCH_ALL_FILES(BM_Read_rapidjson);
JSON_BENCH_ALL_FILES(BM_Write_jsonkit);
JSON_BENCH_ALL_FILES(BM_Write_nlohmann);
JSON_BENCH_ALL_FILES(BM_Write_rapidjson);
JSON_BENCH_ALL_FILES(BM_Validate_jsonkit);
JSON_BENCH_ALL_FILES(BM_Validate_nlohmann);
JSON_BENCH_ALL_FILES(BM_Validate_rapidjson);

}  // namespace

BENCHMARK_MAIN();
