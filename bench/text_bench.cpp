// Text functions at scale.
// - STRTRANAT against GNU sed 's/abc/x/gI' on the same 10 MB file with 1,000,000 occurrences;
//   both sides read the file and write the result to /dev/null. ratio = STRTRANAT / sed.
// - STRTRANVAR with n placeholders against successive STRTRAN passes, one per placeholder.
// - n StringBuilder appends against std::string::append, also in a process with a second thread.
// The family's sides report their complexity, which must come out linear.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/stringbuilder.h>
#include <rigprobe/toolbelt/strings.h>
#include "second_thread.h"

extern char** environ;

namespace {

// About 10 MB: one million occurrences of "abc" in changing case, between fillers that hold
// none, in lines of eight occurrences.
const std::string& tenMegabytes() {
  static const std::string text = [] {
    static const char* const variants[] = {"abc", "ABC", "Abc", "aBc"};
    std::string t;
    t.reserve(10'500'000);
    for (int i = 0; i < 1'000'000; ++i) {
      t += "zyxwvu ";
      t += variants[i % 4];
      t += (i % 8 == 7) ? '\n' : ' ';
    }
    return t;
  }();
  return text;
}

std::string benchFile(const char* name, const std::string& content) {
  const char* dir = std::getenv("TMPDIR");
  const std::string path = std::string(dir && *dir ? dir : "/tmp") + "/" + name;
  std::ofstream(path, std::ios::binary) << content;
  return path;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string all(static_cast<std::size_t>(in.tellg()), '\0');
  in.seekg(0).read(all.data(), static_cast<std::streamsize>(all.size()));
  return all;
}

// Runs GNU sed on the file, its output going to outPath. True when sed succeeded.
bool runSed(const std::string& input, const char* outPath) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  char* const argv[] = {const_cast<char*>("sed"), const_cast<char*>("s/abc/x/gI"),
                        const_cast<char*>(input.c_str()), nullptr};
  pid_t pid;
  const bool spawned = posix_spawnp(&pid, "sed", &actions, nullptr, argv, environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  return spawned && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

void BM_StrTranAt_10MB(benchmark::State& state) {
  const std::string input = benchFile("text_bench_in.txt", tenMegabytes());
  for (auto _ : state) {
    const core::Value text(readFile(input));
    const core::Value result = toolbelt::STRTRANAT(text, "abc", "x");
    std::FILE* out = std::fopen("/dev/null", "wb");
    std::fwrite(result.str().data(), 1, result.str().size(), out);
    std::fclose(out);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tenMegabytes().size()));
}
BENCHMARK(BM_StrTranAt_10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Sed_10MB(benchmark::State& state) {
  const std::string input = benchFile("text_bench_in.txt", tenMegabytes());
  // Both sides must do the same work: compare sed's output with STRTRANAT's once.
  const std::string check = benchFile("text_bench_sed.txt", "");
  const core::Value expected = toolbelt::STRTRANAT(tenMegabytes(), "abc", "x");
  if (!runSed(input, check.c_str()) || readFile(check) != expected.str()) {
    state.SkipWithError("sed is missing or its output differs from STRTRANAT's");
    return;
  }
  for (auto _ : state) {
    if (!runSed(input, "/dev/null")) state.SkipWithError("sed failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(tenMegabytes().size()));
}
BENCHMARK(BM_Sed_10MB)->Unit(benchmark::kMillisecond)->UseRealTime();

// A text with n placeholders %1 .. %n between words, and n values.
struct PlaceholderCall {
  core::ArgList args;
  explicit PlaceholderCall(std::int64_t n) {
    std::string text;
    for (std::int64_t k = n; k >= 1; --k) text += "Wert %" + std::to_string(k) + ", ";
    args.add(core::Value(text));
    for (std::int64_t k = 1; k <= n; ++k) args.add(core::Value(" v" + std::to_string(k) + " "));
  }
};

void BM_StrTranVar_Placeholders(benchmark::State& state) {
  PlaceholderCall call(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(toolbelt::STRTRANVAR(call.args.args()));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StrTranVar_Placeholders)->RangeMultiplier(4)->Range(1 << 10, 1 << 16)->Complexity();

// The naive reading: one STRTRAN pass over the whole text per placeholder, highest first.
void BM_StrTranPasses_Placeholders(benchmark::State& state) {
  PlaceholderCall call(state.range(0));
  core::Args& args = call.args.args();
  for (auto _ : state) {
    core::Value text = args.get(1);
    for (int k = args.count() - 1; k >= 1; --k) {
      text = core::STRTRAN(text, "%" + std::to_string(k), core::ALLTRIM(args.get(k + 1)));
    }
    benchmark::DoNotOptimize(text);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StrTranPasses_Placeholders)->RangeMultiplier(4)->Range(1 << 10, 1 << 13)->Complexity();

void BM_StringBuilder_Appends(benchmark::State& state) {
  const core::Value piece("Zeile ");
  for (auto _ : state) {
    const core::Value sb = core::newObject(toolbelt::STRINGBUILDER());
    for (std::int64_t i = 0; i < state.range(0); ++i) sb.send("append", piece);
    benchmark::DoNotOptimize(sb.send("toString"));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StringBuilder_Appends)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

void BM_StdString_Appends(benchmark::State& state) {
  const std::string piece("Zeile ");
  for (auto _ : state) {
    std::string s;
    for (std::int64_t i = 0; i < state.range(0); ++i) s.append(piece);
    benchmark::DoNotOptimize(s);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StdString_Appends)
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

// The same appends in a process where a second thread runs (registered last).
BENCHMARK(inThreadedProcess<BM_StringBuilder_Appends>)
    ->Name("BM_StringBuilder_Appends_Threaded")
    ->RangeMultiplier(10)
    ->Range(10'000, 1'000'000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity();

}  // namespace

BENCHMARK_MAIN();
