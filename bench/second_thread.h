// For the rows that show what a program with threads pays: while a process runs one thread, the
// value core steps reference counts and takes SYNC locks without locked instructions; once a
// second thread has started, every step is atomic for the rest of the process. Rows that call
// this are registered last in their program, so the rows before them keep the one-thread
// figures.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

inline void startSecondThread() {
  static const bool started = [] {
    std::thread([] {
      for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
    }).detach();
    return true;
  }();
  (void)started;
}

// Runs the benchmark function Bench in a process where a second thread runs:
//   BENCHMARK(inThreadedProcess<ArrayQueueFillAndDrain>)->Name("ArrayQueueFillAndDrainThreaded")
template <void (*Bench)(benchmark::State&)>
void inThreadedProcess(benchmark::State& state) {
  startSecondThread();
  Bench(state);
}
