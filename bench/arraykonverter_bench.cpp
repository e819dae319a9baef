// ArrayKonverter in both directions on texts of about 1 MB and 10 MB: the time per byte should
// stay the same (both directions are linear in the size of the text).
#include <benchmark/benchmark.h>

#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/arraykonverter.h>

namespace {

// Rows of mixed leaves with a nested array each, about 100 bytes of text per row.
core::Value table(std::size_t bytes) {
  core::Array rows;
  for (std::size_t i = 0; i * 100 < bytes; ++i) {
    auto n = static_cast<std::int64_t>(i);
    rows.add(core::Array{n, "customer name " + std::to_string(i), 2.5 * static_cast<double>(n),
                         core::Value::date(2460000 + static_cast<std::int32_t>(i % 1000)),
                         core::Array{true, core::Value()}});
  }
  return core::Value(rows);
}

void ArrayToString(benchmark::State& state) {
  core::Value a = table(static_cast<std::size_t>(state.range(0)) << 20);
  core::Value konverter = toolbelt::ARRAYKONVERTER();
  std::size_t size = 0;
  for (auto _ : state) size = konverter.send("arrayToString", a).str().size();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void StringToArray(benchmark::State& state) {
  core::Value konverter = toolbelt::ARRAYKONVERTER();
  core::Value text =
      konverter.send("arrayToString", table(static_cast<std::size_t>(state.range(0)) << 20));
  for (auto _ : state) benchmark::DoNotOptimize(konverter.send("stringToArray", text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.str().size()));
}

}  // namespace

BENCHMARK(ArrayToString)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(StringToArray)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
