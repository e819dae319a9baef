// Starting /bin/true and waiting for its end: TRunProcess and RUNPROC against posix_spawn with
// waitpid, the call a C or C++ program would make instead.
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/wait.h>

#include <rigprobe/core/value.h>
#include <rigprobe/procrun/procrun.h>

// Passed to posix_spawn so that the child gets this process's environment.
extern char** environ;

namespace {

// The baseline: one spawn and one blocking wait per iteration, with no file actions or spawn
// attributes.
void BM_PosixSpawnWaitpid(benchmark::State& state) {
  char program[] = "/bin/true";
  char* argv[] = {program, nullptr};
  for (auto _ : state) {
    pid_t pid;
    // On failure the row is marked skipped and the break leaves the timing loop at once.
    if (posix_spawn(&pid, program, nullptr, nullptr, argv, environ) != 0) {
      state.SkipWithError("posix_spawn failed");
      break;
    }
    int status;
    waitpid(pid, &status, 0);
    benchmark::DoNotOptimize(status);
  }
}
// Wall time, because the child runs in another process and the parent's CPU time would leave out
// most of the wait.
BENCHMARK(BM_PosixSpawnWaitpid)->UseRealTime();

void BM_TRunProcessStartWait(benchmark::State& state) {
  // The class is fetched once, outside the loop, so each iteration pays only for new, Start, Wait
  // and Release.
  const core::Value runnerClass = procrun::TRUNPROCESS();
  for (auto _ : state) {
    const core::Value proc = runnerClass.send("new");
    proc.set("cCmdLine", "/bin/true");
    if (!proc.send("Start").isTrue()) {
      state.SkipWithError("Start failed");
      break;
    }
    benchmark::DoNotOptimize(proc.send("Wait", -1));
    proc.send("Release");
  }
}
BENCHMARK(BM_TRunProcessStartWait)->UseRealTime();

void BM_RunProcWait(benchmark::State& state) {
  // One nil value fills the three middle arguments of every call.
  const core::Value nil;
  for (auto _ : state) {
    benchmark::DoNotOptimize(procrun::RUNPROC("/bin/true", nil, nil, nil, true));
  }
}
BENCHMARK(BM_RunProcWait)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
