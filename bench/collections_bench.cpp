// Collections against the peers a user would pick instead:
// - ArrayQueue against a mutex-guarded std::deque, filling and then draining n values for n of
//   1,000 to 1,000,000; the time per element stays flat (and the complexity fit linear) while
//   every get takes position 1 of aQueue off the array; once more, last, in a process where a
//   second thread runs.
// - ooArrayService::directorySub against `find DIR -type f` on one generated tree of 100,000
//   files in 1,000 folders, both in this run.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <stdexcept>
#include <string>

#include <rigprobe/core/core.h>
#include <rigprobe/toolbelt/arrayqueue.h>
#include <rigprobe/toolbelt/arrayservice.h>
#include "second_thread.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Reports the time per value put and taken, which a linear drain keeps flat across sizes.
void perElement(benchmark::State& state, std::int64_t n) {
  state.SetComplexityN(n);
  state.counters["per_element"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void ArrayQueueFillAndDrain(benchmark::State& state) {
  const auto n = state.range(0);
  const core::Value queue = core::newObject(toolbelt::ARRAYQUEUE());
  for (auto _ : state) {
    for (std::int64_t i = 0; i < n; ++i) queue.send("put", i);
    for (std::int64_t i = 0; i < n; ++i) benchmark::DoNotOptimize(queue.send("get"));
  }
  perElement(state, n);
}

void LockedDequeFillAndDrain(benchmark::State& state) {
  const auto n = state.range(0);
  std::mutex lock;
  std::deque<core::Value> queue;
  for (auto _ : state) {
    for (std::int64_t i = 0; i < n; ++i) {
      std::lock_guard guard(lock);
      queue.emplace_back(i);
    }
    for (std::int64_t i = 0; i < n; ++i) {
      std::lock_guard guard(lock);
      benchmark::DoNotOptimize(queue.front());
      queue.pop_front();
    }
  }
  perElement(state, n);
}

BENCHMARK(ArrayQueueFillAndDrain)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);
BENCHMARK(LockedDequeFillAndDrain)
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

constexpr int kGroups = 10;
constexpr int kFoldersPerGroup = 100;
constexpr int kFilesPerFolder = 100;
constexpr int kFiles = kGroups * kFoldersPerGroup * kFilesPerFolder;

// The generated tree: made on first use, removed when the program ends.
class Tree {
 public:
  static const std::string& root() {
    static Tree tree;
    return tree.root_;
  }

 private:
  Tree() {
    std::string pattern = (fs::temp_directory_path() / "scanbench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("no temporary folder");
    root_ = pattern;
    for (int g = 0; g < kGroups; ++g) {
      for (int d = 0; d < kFoldersPerGroup; ++d) {
        const fs::path folder =
            fs::path(root_) / ("g" + std::to_string(g)) / ("d" + std::to_string(d));
        fs::create_directories(folder);
        for (int f = 0; f < kFilesPerFolder; ++f)
          std::ofstream(folder / ("file" + std::to_string(f)));
      }
    }
  }
  ~Tree() { fs::remove_all(root_); }

  std::string root_;
};

void DirectorySub(benchmark::State& state) {
  const std::string& root = Tree::root();
  for (auto _ : state) {
    const core::Value service = core::newObject(toolbelt::OOARRAYSERVICE());
    const core::Value files = service.send("directorySub", root);
    if (files.array().size() != static_cast<std::size_t>(kFiles))
      state.SkipWithError("files missed");
  }
  state.SetItemsProcessed(state.iterations() * kFiles);
}

void FindTypeF(benchmark::State& state) {
  const std::string& root = Tree::root();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  char* argv[] = {const_cast<char*>("find"), const_cast<char*>(root.c_str()),
                  const_cast<char*>("-type"), const_cast<char*>("f"), nullptr};
  for (auto _ : state) {
    pid_t pid = 0;
    int status = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0 ||
        waitpid(pid, &status, 0) != pid || status != 0) {
      state.SkipWithError("find failed");
    }
  }
  posix_spawn_file_actions_destroy(&actions);
  state.SetItemsProcessed(state.iterations() * kFiles);
}

BENCHMARK(DirectorySub)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(FindTypeF)->Unit(benchmark::kMillisecond)->UseRealTime();

// Filling and draining in a process where a second thread runs (registered last).
BENCHMARK(inThreadedProcess<ArrayQueueFillAndDrain>)
    ->Name("ArrayQueueFillAndDrainThreaded")
    ->RangeMultiplier(10)
    ->Range(1'000, 1'000'000)
    ->Unit(benchmark::kMicrosecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
