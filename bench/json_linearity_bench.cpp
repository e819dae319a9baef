// Reading, pretty and condensed layout of jsonkit on hostile shapes at 64 KB, 256 KB and 1 MB,
// with RapidJSON reading the same text as the peer. Time per byte (bytes_per_second) stays flat
// across the sizes when the work is linear in the input.
//
// Shapes: an unclosed string of escaped quotation marks (each mark could begin a literal), the
// same string closed, deep opening brackets, one long string, an object with many keys, long
// digit runs that a word byte ends, and the twitter benchmark document repeated.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/jsonkit/json.h>

namespace {

std::string repeatTo(std::string_view unit, std::size_t size) {
  std::string s;
  s.reserve(size + unit.size());
  while (s.size() < size) s += unit;
  return s;
}

std::string twitter() {
  const char* dir = std::getenv("JSON_BENCH_DATA");
  const std::filesystem::path folder =
      dir ? std::filesystem::path(dir) : std::filesystem::path(__FILE__).parent_path() / "data";
  std::ifstream in(folder / "twitter.json", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The shapes by name, each made at about size bytes.
const std::map<std::string, std::function<std::string(std::size_t)>>& shapes() {
  static const std::map<std::string, std::function<std::string(std::size_t)>> all = {
      {"unclosed_escaped_quotes", [](std::size_t n) { return "[\"" + repeatTo("\\\"", n); }},
      {"escaped_quotes", [](std::size_t n) { return "[\"" + repeatTo("\\\"", n) + "\"]"; }},
      {"deep_brackets", [](std::size_t n) { return std::string(n, '['); }},
      {"long_string", [](std::size_t n) { return "[\"" + std::string(n, 'x') + "\"]"; }},
      {"many_keys",
       [](std::size_t n) {
         std::string s = "{";
         for (int i = 0; s.size() < n; ++i) s += "\"k" + std::to_string(i) + "\":1,";
         s.back() = '}';
         return s;
       }},
      {"digit_runs", [](std::size_t n) { return repeatTo(std::string(1000, '1') + "x ", n); }},
      {"twitter",
       [](std::size_t n) {
         static const std::string doc = twitter();
         if (doc.empty()) return std::string();
         std::string s = "[";
         while (s.size() < n) s += doc + ",";
         s.back() = ']';
         return s;
       }},
  };
  return all;
}

const core::Value& text(const std::string& shape, std::size_t size) {
  static std::map<std::pair<std::string, std::size_t>, core::Value> made;
  auto [it, added] = made.try_emplace({shape, size});
  if (added) it->second = core::Value(shapes().at(shape)(size));
  return it->second;
}

enum class Op { Read, Pretty, Condense, RapidJsonRead };

void run(benchmark::State& state, const std::string& shape, Op op) {
  const core::Value& input = text(shape, static_cast<std::size_t>(state.range(0)));
  const std::string_view bytes = input.str();
  if (bytes.empty()) {
    state.SkipWithError("bench/data/twitter.json not found (set JSON_BENCH_DATA)");
    return;
  }
  for (auto _ : state) {
    switch (op) {
      case Op::Read: {
        core::Value lError;
        benchmark::DoNotOptimize(jsonkit::JSON_UNSERIALIZE(input, &lError));
        break;
      }
      case Op::Pretty:
        benchmark::DoNotOptimize(jsonkit::JSON_PRETTY_OUT(input));
        break;
      case Op::Condense:
        benchmark::DoNotOptimize(jsonkit::JSON_CONDENSE_OUT(input));
        break;
      case Op::RapidJsonRead: {
        rapidjson::Document d;
        // Iterative: the recursive parser overflows the stack on deep brackets.
        d.Parse<rapidjson::kParseStopWhenDoneFlag | rapidjson::kParseIterativeFlag>(bytes.data(),
                                                                                    bytes.size());
        benchmark::DoNotOptimize(d.HasParseError());
        break;
      }
    }
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}

const int kRegistered = [] {
  const std::pair<const char*, Op> ops[] = {{"Read", Op::Read},
                                            {"Pretty", Op::Pretty},
                                            {"Condense", Op::Condense},
                                            {"RapidJsonRead", Op::RapidJsonRead}};
  for (const auto& [shape, make] : shapes()) {
    for (const auto& [opName, op] : ops) {
      benchmark::RegisterBenchmark(
          (std::string("Linearity/") + opName + "/" + shape).c_str(),
          [shape = shape, op = op](benchmark::State& s) { run(s, shape, op); })
          ->Arg(64 << 10)
          ->Arg(256 << 10)
          ->Arg(1 << 20)
          ->Unit(benchmark::kMicrosecond);
    }
  }
  return 0;
}();

}  // namespace

BENCHMARK_MAIN();
